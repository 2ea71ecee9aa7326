#include "ui/DialogPlans.h"

#include <algorithm>
#include <new>
#include <thread>

namespace morvane {
namespace {

// Below this many cells a plan takes a moment: it is made on the dialog's thread, at once.
constexpr std::int64_t kCellsPlannedInPlace = 256 * 256;

bool planInPlace(const GenerationSettings& settings) {
    return std::int64_t{settings.fieldsX} * settings.fieldsY <= kCellsPlannedInPlace;
}

LevelRequest requestOf(const GenerationSettings& settings, const std::string& texture,
                       const LevelChoices& choices) {
    // The simplifier's passes give the same mesh on any number of threads.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    return levelRequestFor(settings, texture, choices, threads);
}

}  // namespace

bool DialogPlans::Inputs::operator==(const Inputs& other) const {
    return settings == other.settings && texture == other.texture && choices == other.choices;
}

const PlanResult* DialogPlans::planFor(const HeightfieldImage& image,
                                       const GenerationSettings& settings,
                                       const std::string& texture, const LevelChoices& choices) {
    Inputs asked{settings, texture, choices};
    asked.settings.previewMode = PreviewMode::Wireframe;  // the pane's concern, not the level's
    if (inputs_ && *inputs_ == asked) {
        // Every paint asks: a plan that ran out of memory is not tried again.
        if (outOfMemory_) throw std::bad_alloc();
        return &result_;
    }
    if (stopped_ && *stopped_ == asked) return &stoppedResult_;
    if (plan_ && (planInputs_ == asked || held_)) return nullptr;
    stopAndWait();
    stopped_.reset();
    if (!planInPlace(asked.settings)) {
        start(image, asked);
        return nullptr;
    }
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    try {
        keep(asked, planLevel(image, requestOf(asked.settings, texture, choices)));
    } catch (const std::bad_alloc&) {
        SetCursor(previous);
        keep(asked, {});
        outOfMemory_ = true;
        throw;
    }
    SetCursor(previous);
    return &result_;
}

void DialogPlans::start(const HeightfieldImage& image, const Inputs& inputs) {
    const HWND dialog = dialog_;
    const WPARAM number = ++number_;
    const auto stepped = [dialog, number](const FitStep& step) {
        const int position = std::min(100, step.tried * 100 / std::max(1, step.atMost));
        PostMessageA(dialog, kFitStepped, number, position);
    };
    const auto ended = [dialog, number] { PostMessageA(dialog, kPlanEnded, number, 0); };
    planInputs_ = inputs;
    plan_ = std::make_unique<BackgroundPlan>(
        image, requestOf(inputs.settings, inputs.texture, inputs.choices), stepped, ended);
}

void DialogPlans::keep(const Inputs& inputs, PlanResult result) {
    inputs_ = inputs;
    result_ = std::move(result);
    outOfMemory_ = false;
    ++version_;
}

void DialogPlans::cancel() {
    if (plan_) plan_->cancel();
}

bool DialogPlans::onPlanEnded(WPARAM number) {
    if (!isUnderWay(number)) return false;  // one stopped and waited for already
    const std::unique_ptr<BackgroundPlan> plan = std::move(plan_);
    try {
        PlanResult result = plan->take();
        if (result.cancelled()) {
            stopped_ = planInputs_;  // the kept plan stays what it was
        } else {
            keep(planInputs_, std::move(result));
        }
    } catch (const std::bad_alloc&) {
        keep(planInputs_, {});
        outOfMemory_ = true;
    }
    return true;
}

void DialogPlans::stopAndWait() {
    plan_.reset();  // its end, already posted or not, is of no plan under way
}

void DialogPlans::forget() {
    stopAndWait();
    inputs_.reset();
    result_ = PlanResult{};
    outOfMemory_ = false;
    stopped_.reset();
    ++version_;
}

}  // namespace morvane
