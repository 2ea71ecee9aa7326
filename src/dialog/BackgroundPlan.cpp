/*
 * Runs planLevel on a second thread and keeps its result or exception until take() joins the
 * thread and hands either over.
 */
#include "dialog/BackgroundPlan.h"

#include <system_error>
#include <utility>

namespace morvane {

BackgroundPlan::BackgroundPlan(const HeightfieldImage& image, LevelRequest request, Stepped stepped,
                               Ended ended)
    : request_(std::move(request)), ended_(std::move(ended)) {
    request_.fitStepped = std::move(stepped);
    request_.cancel = &cancel_;
    try {
        thread_ = std::thread([this, &image] { run(image); });
    } catch (const std::system_error&) {
        run(image);  // no thread to be had: planned here, the caller waiting
    }
}

BackgroundPlan::~BackgroundPlan() {
    // Asked to stop first, or the join would wait out the whole plan.
    cancel();
    if (thread_.joinable()) thread_.join();
}

void BackgroundPlan::run(const HeightfieldImage& image) {
    try {
        result_ = planLevel(image, request_);
    } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for
        // take().
        failure_ = std::current_exception();
    }
    if (ended_) ended_();
}

PlanResult BackgroundPlan::take() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(result_);
}

}  // namespace morvane
