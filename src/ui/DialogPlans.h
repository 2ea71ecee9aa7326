// The dialog's plan of the level, made once for what the controls hold and kept: the preview,
// the budget line and Generate all take the same one, so that what is shown is what is
// written, and an unchanged dialog is not planned again. The plan of a large grid is made
// on a thread of its own, so that the dialog paints and answers while a fit takes its
// time: the thread posts kFitStepped (fitStepPosted: the bar's position, and the compile a
// fit starts) and kPlanEnded to the dialog, each with the plan's number in wParam. With the
// mapper's compiler chosen, a fit's plan and Generate's run it (plansCompile), always on a
// thread, so that Escape stops a compile in flight.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dialog/BackgroundPlan.h"
#include "dialog/LevelChoices.h"
#include "plan/LevelPlan.h"

namespace morvane {

constexpr UINT kFitStepped = WM_APP + 1;
constexpr UINT kPlanEnded = WM_APP + 2;

// kFitStepped's lParam: the bar's position (0..100), and the compile the step starts (0:
// none) of at most how many.
LPARAM fitStepPosted(const FitStep& step);
struct PostedStep {
    int position = 0;
    int compile = 0;
    int compilesAtMost = 0;
};
PostedStep postedStep(LPARAM posted);

class DialogPlans {
  public:
    // Where the plans' threads post their messages.
    void attach(HWND dialog) { dialog_ = dialog; }

    // For a loaded image and settings that settingsRangeProblem() accepts: the kept plan
    // when made from the same, a plan of a small grid made here and now, or null while a
    // large grid's is made (started here unless under way). For inputs whose plan the user
    // stopped, a cancelled result until "Preview" asks again (retry()). Valid until the
    // next call, forget() or onPlanEnded(). Throws std::bad_alloc when memory runs out for
    // the plan, and at once when asked again for the same.
    // For Generate (`forGenerate`), the level is compiled where a compiler is chosen; a plan
    // that compiled serves the preview of the same inputs too.
    const PlanResult* planFor(const HeightfieldImage& image, const GenerationSettings& settings,
                              const std::string& texture, const LevelChoices& choices,
                              bool forGenerate = false);
    // The stopped plan is made again when next asked for.
    void retry() { stopped_.reset(); }

    bool planning() const { return plan_ != nullptr; }
    // Whether the plan under way runs the compiler.
    bool compiling() const { return plan_ && planInputs_.compiles; }
    // Stops the plan under way; its end still comes as kPlanEnded.
    void cancel();
    // While held, a plan under way is not replaced by one of other inputs (Generate waits
    // for its own).
    void hold(bool held) { held_ = held; }
    // kPlanEnded's number: when it is the plan under way's, that becomes the kept plan (or
    // marks its inputs stopped) and true is returned.
    bool onPlanEnded(WPARAM number);
    bool isUnderWay(WPARAM number) const { return plan_ && number == number_; }

    // Before the image changes: the plans read from it. Stops the plan under way and
    // waits for it.
    void forget();

    // The plan kept last, until forget(); null before any.
    const PlanResult* last() const { return inputs_ && !outOfMemory_ ? &result_ : nullptr; }

    // Changes with every plan kept and every forget(): a picture drawn from one plan is
    // drawn anew once this has changed.
    std::uint64_t version() const { return version_; }

  private:
    struct Inputs {
        GenerationSettings settings;
        std::string texture;
        LevelChoices choices;
        bool compiles = false;  // whether the plan runs the choices' compiler
        bool operator==(const Inputs& other) const;
        // What the plan of these inputs gave (`result`) is what `asked` wants: the same,
        // or the same compiled where `asked` would not compile.
        bool serves(const Inputs& asked, const PlanResult& result) const;
    };

    void start(const HeightfieldImage& image, const Inputs& inputs);
    void keep(const Inputs& inputs, PlanResult result);
    void stopAndWait();

    HWND dialog_ = nullptr;
    std::optional<Inputs> inputs_;  // of result_
    PlanResult result_;
    bool outOfMemory_ = false;  // for inputs_
    std::optional<Inputs> stopped_;
    PlanResult stoppedResult_;  // what planFor gives for stopped_
    std::unique_ptr<BackgroundPlan> plan_;
    Inputs planInputs_;
    WPARAM number_ = 0;
    bool held_ = false;
    std::uint64_t version_ = 0;
};

}  // namespace morvane
