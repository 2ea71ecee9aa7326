#include "ui/DialogPlans.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <thread>

#include "process/ProgramRunner.h"

namespace morvane {
namespace {

// Below this many cells a plan takes a moment: it is made on the dialog's thread, at once.
constexpr std::int64_t kCellsPlannedInPlace = 256 * 256;

bool planInPlace(const GenerationSettings& settings) {
    return std::int64_t{settings.fieldsX} * settings.fieldsY <= kCellsPlannedInPlace;
}

// The dialog's texts are of the system's code page; the core reads paths as UTF-8.
std::string utf8Of(const std::string& text) {
    if (text.empty()) return text;
    const int wideSize = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(wideSize), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), wideSize);
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, result.data(), size, nullptr, nullptr);
    return result;
}

// With a compiler to run, the compiles work in the temporary folder, as the command line's do.
LevelRequest requestOf(const GenerationSettings& settings, const std::string& texture,
                       const LevelChoices& choices, bool compiles) {
    // The simplifier's passes give the same mesh on any number of threads.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    LevelRequest request = levelRequestFor(settings, texture, choices, threads);
    if (compiles) {
        std::error_code error;
        const std::filesystem::path scratch = std::filesystem::temp_directory_path(error);
        request.compiler =
            CompilerAccess{utf8Of(choices.compiler), error ? "." : scratch.u8string(), runProgram};
    }
    return request;
}

}  // namespace

LPARAM fitStepPosted(const FitStep& step) {
    const int position = std::min(100, step.tried * 100 / std::max(1, step.atMost));
    return LPARAM(position | std::min(step.compile, 255) << 8 |
                  std::min(step.compilesAtMost, 255) << 16);
}

PostedStep postedStep(LPARAM posted) {
    return {int(posted & 0xFF), int(posted >> 8 & 0xFF), int(posted >> 16 & 0xFF)};
}

bool DialogPlans::Inputs::operator==(const Inputs& other) const {
    return settings == other.settings && texture == other.texture && choices == other.choices &&
           compiles == other.compiles;
}

bool DialogPlans::Inputs::serves(const Inputs& asked, const PlanResult& result) const {
    if (*this == asked) return true;
    // A compile adds its verdict to the level of the same inputs, unless it could not judge
    // it; a fit's compiles choose another level than the estimate's.
    const bool compilerFailed =
        result.problem && result.problem->failure == PlanFailure::CompilerFailed;
    if (!compiles || asked.compiles || asked.choices.fit || compilerFailed) return false;
    Inputs uncompiled = *this;
    uncompiled.compiles = false;
    return uncompiled == asked;
}

const PlanResult* DialogPlans::planFor(const HeightfieldImage& image,
                                       const GenerationSettings& settings,
                                       const std::string& texture, const LevelChoices& choices,
                                       bool forGenerate) {
    Inputs asked{settings, texture, choices, plansCompile(choices, forGenerate)};
    asked.settings.previewMode = PreviewMode::Wireframe;  // the pane's concern, not the level's
    if (inputs_ && inputs_->serves(asked, result_)) {
        // Every paint asks: a plan that ran out of memory is not tried again.
        if (outOfMemory_) throw std::bad_alloc();
        return &result_;
    }
    // A stopped compile leaves the estimate's plan of the same inputs to be made.
    if (stopped_ && *stopped_ == asked) return &stoppedResult_;
    if (plan_ && (planInputs_.serves(asked, {}) || held_)) return nullptr;
    stopAndWait();
    stopped_.reset();
    // A compile takes seconds, and only a plan on its own thread can be stopped meanwhile.
    if (asked.compiles || !planInPlace(asked.settings)) {
        start(image, asked);
        return nullptr;
    }
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    try {
        keep(asked, planLevel(image, requestOf(asked.settings, texture, asked.choices, false)));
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
        PostMessageA(dialog, kFitStepped, number, fitStepPosted(step));
    };
    const auto ended = [dialog, number] { PostMessageA(dialog, kPlanEnded, number, 0); };
    planInputs_ = inputs;
    plan_ = std::make_unique<BackgroundPlan>(
        image, requestOf(inputs.settings, inputs.texture, inputs.choices, inputs.compiles), stepped,
        ended);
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
