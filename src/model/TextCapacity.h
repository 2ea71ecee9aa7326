// The dialog keeps paths and names in buffers of this many characters: at most one
// less, and the terminating NUL. The core holds texture names to the same length.
#pragma once

#include <cstddef>

namespace morvane {

constexpr std::size_t kTextCapacity = 260;

}  // namespace morvane
