#include "ui/DialogPlans.h"

#include <windows.h>

#include <algorithm>
#include <thread>

namespace morvane {

const PlanResult& DialogPlans::planFor(const HeightfieldImage& image,
                                       const GenerationSettings& settings,
                                       const std::string& texture, const LevelChoices& choices) {
    GenerationSettings planned = settings;
    planned.previewMode = PreviewMode::Wireframe;  // the pane's concern, not the level's
    if (inputs_ && inputs_->settings == planned && inputs_->texture == texture &&
        inputs_->choices == choices) {
        return result_;
    }
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // The simplifier's passes give the same mesh on any number of threads.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    result_ = planLevel(image, levelRequestFor(planned, texture, choices, threads));
    SetCursor(previous);
    inputs_ = Inputs{planned, texture, choices};
    ++version_;
    return result_;
}

void DialogPlans::forget() {
    inputs_.reset();
    result_ = PlanResult{};
    ++version_;
}

}  // namespace morvane
