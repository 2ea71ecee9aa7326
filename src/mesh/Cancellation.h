// Long work that another thread may ask to stop: the flag is read between steps, and a set
// one ends the work by throwing Cancelled, leaving what it was to change as it was.
#pragma once

#include <atomic>
#include <exception>

namespace morvane::mesh {

struct Cancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

// The flag only says stop: nothing else is published through it.
inline void stopIfCancelled(const std::atomic<bool>* flag) {
    if (flag != nullptr && flag->load(std::memory_order_relaxed)) throw Cancelled();
}

}  // namespace morvane::mesh
