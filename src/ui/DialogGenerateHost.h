// The Generate command's view of the main dialog: the progress bar, the path and
// texture fields, the save dialog (opening where the last map was saved), message
// boxes and the wait cursor; the level planned with the dialog's options, the one its
// preview was drawn from while nothing changed, and the question before a level the
// compiler would refuse.
#pragma once

#include <windows.h>

#include <string>

#include "dialog/GenerateCommand.h"
#include "ui/DialogPlans.h"
#include "ui/SettingsReadout.h"

namespace morvane {

class DialogGenerateHost : public GenerateHost {
  public:
    DialogGenerateHost(HWND dialog, DialogPlans& plans, std::string& mapFolder)
        : dialog_(dialog), controls_(dialog), plans_(plans), mapFolder_(mapFolder) {}
    void setProgress(int position) override;
    void resetProgressRange() override;
    std::string heightfieldPath() override;
    std::string textureName() override;
    const ControlValues& controls() override { return controls_; }
    void showMessage(const std::string& text) override;
    bool chooseOutputFile(std::string& name) override;
    void showWaitCursor(bool waiting) override;
    PlanResult planLevelFor(const HeightfieldImage& image, const GenerationSettings& settings,
                            const std::string& texture) override;
    void showPlanProblem(const PlanProblem& problem) override;
    bool writeRefusedLevel(const Level& level) override;
    Game game() override;
    std::string levelInputProblem() override;

  private:
    void waitForPlan();

    HWND dialog_;
    SettingsReadout controls_;
    DialogPlans& plans_;
    std::string& mapFolder_;
};

}  // namespace morvane
