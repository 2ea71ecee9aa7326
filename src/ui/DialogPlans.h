// The dialog's plan of the level, made once for what the controls hold and kept: the preview,
// the budget line and Generate all take the same one, so that what is shown is what is
// written, and an unchanged dialog is not planned again (a fit takes a moment).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plan/LevelPlan.h"
#include "dialog/LevelChoices.h"

namespace morvane {

class DialogPlans {
  public:
    // For a loaded image and settings that settingsRangeProblem() accepts. The plan made
    // last when nothing it was made from has changed, else a new one (with the wait cursor
    // while it is made). Valid until the next call or forget(). Throws std::bad_alloc when
    // memory runs out for the plan, and at once when asked again for the same.
    const PlanResult& planFor(const HeightfieldImage& image, const GenerationSettings& settings,
                              const std::string& texture, const LevelChoices& choices);

    // Before the image changes: the kept plan reads from it.
    void forget();

    // The plan made last, until forget(); null before any.
    const PlanResult* last() const { return inputs_ ? &result_ : nullptr; }

    // Changes with every plan made and every forget(): a picture drawn from one plan is
    // drawn anew once this has changed.
    std::uint64_t version() const { return version_; }

  private:
    struct Inputs {
        GenerationSettings settings;
        std::string texture;
        LevelChoices choices;
    };

    std::optional<Inputs> inputs_;
    PlanResult result_;
    bool outOfMemory_ = false;  // for inputs_
    std::uint64_t version_ = 0;
};

}  // namespace morvane
