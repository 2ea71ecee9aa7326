// A plan made on a thread of its own, so that the dialog that asked for it stays free to
// paint and to answer its user: told of each bound a fit tries and of the plan's end on that
// thread, stopped by cancel(). The image must outlive it; the destructor stops the plan and
// waits for it.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "model/HeightfieldImage.h"
#include "plan/LevelPlan.h"

namespace morvane {

class BackgroundPlan {
  public:
    using Stepped = std::function<void(const FitStep&)>;
    using Ended = std::function<void()>;

    // `request`'s own fitStepped and cancel give way to `stepped` and this plan's flag.
    BackgroundPlan(const HeightfieldImage& image, LevelRequest request, Stepped stepped,
                   Ended ended);
    ~BackgroundPlan();
    BackgroundPlan(const BackgroundPlan&) = delete;
    BackgroundPlan& operator=(const BackgroundPlan&) = delete;

    // Any thread may ask; the plan stops at its next check and ends cancelled.
    void cancel() { cancel_.store(true, std::memory_order_relaxed); }

    // Waits for the plan to end, then hands over its result (rethrowing what it threw,
    // std::bad_alloc). Once only.
    PlanResult take();

  private:
    void run(const HeightfieldImage& image);

    std::atomic<bool> cancel_{false};
    LevelRequest request_;
    Ended ended_;
    PlanResult result_;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace morvane
