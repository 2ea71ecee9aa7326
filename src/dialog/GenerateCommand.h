// The Generate command: read the inputs, check them, plan the level (asking before one the
// compiler would refuse), ask for the output name, write the map with a progress bar that
// runs one row ahead. The steps are the dialog's; the dialog itself is reached only through
// GenerateHost.
#pragma once

#include <cstdint>
#include <string>

#include "dialog/ControlValues.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "plan/LevelPlan.h"

namespace morvane {

class GenerateHost {
  public:
    virtual ~GenerateHost() = default;
    virtual void setProgress(int position) = 0;  // shown at once
    virtual void resetProgressRange() = 0;       // 0 .. 100
    virtual std::string heightfieldPath() = 0;   // at most 259 characters
    virtual std::string textureName() = 0;       // at most 259 characters
    virtual const ControlValues& controls() = 0;
    virtual void showMessage(const std::string& text) = 0;
    // `name` holds the proposed name on entry and the confirmed one on success.
    virtual bool chooseOutputFile(std::string& name) = 0;
    virtual void showWaitCursor(bool waiting) = 0;

    // The level to write: by default the plain terrain of the settings and the texture. A
    // host with options of its own plans with them (and may hand back the plan its preview
    // was drawn from), or a cancelled one when the user stopped it: nothing is written.
    virtual PlanResult planLevelFor(const HeightfieldImage& image,
                                    const GenerationSettings& settings, const std::string& texture);
    // Why the plan gave no level. Shown, then nothing is written.
    virtual void showPlanProblem(const PlanProblem& problem);
    // Asked before a level the compiler would refuse is written; false writes nothing.
    virtual bool writeRefusedLevel(const Level&) { return true; }
    // The game the level is for, whose rules the texture name must follow.
    virtual Game game() { return kDefaultGame; }
    // Empty when the host's level options can be written; otherwise the message.
    virtual std::string levelInputProblem() { return {}; }
};

// The progress position while row `row` is written: trunc((row + 1) * 100.0 / fieldsY).
int progressForRow(std::int32_t row, std::int32_t fieldsY);

// True when the map was written through to the end and put in place.
// `settings` is refreshed from the controls on every run, also when it ends early.
bool generateMap(GenerateHost& host, GenerationSettings& settings, const HeightfieldImage& image);

}  // namespace morvane
