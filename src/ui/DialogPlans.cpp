#include "ui/DialogPlans.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <thread>

namespace morvane {

const PlanResult& DialogPlans::planFor(const HeightfieldImage& image,
                                       const GenerationSettings& settings,
                                       const std::string& texture, const LevelChoices& choices) {
    GenerationSettings planned = settings;
    planned.previewMode = PreviewMode::Wireframe;  // the pane's concern, not the level's
    if (inputs_ && inputs_->settings == planned && inputs_->texture == texture &&
        inputs_->choices == choices) {
        // Every paint asks: a plan that ran out of memory is not tried again.
        if (outOfMemory_) throw std::bad_alloc();
        return result_;
    }
    forget();
    inputs_ = Inputs{planned, texture, choices};
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // The simplifier's passes give the same mesh on any number of threads.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    try {
        result_ = planLevel(image, levelRequestFor(planned, texture, choices, threads));
    } catch (const std::bad_alloc&) {
        SetCursor(previous);
        outOfMemory_ = true;
        throw;
    }
    SetCursor(previous);
    return result_;
}

void DialogPlans::forget() {
    inputs_.reset();
    result_ = PlanResult{};
    outOfMemory_ = false;
    ++version_;
}

}  // namespace morvane
