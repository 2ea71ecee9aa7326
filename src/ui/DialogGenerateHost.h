// The Generate command's view of the main dialog: the progress bar, the path and
// texture fields, the save dialog, message boxes and the wait cursor.
#pragma once

#include <windows.h>

#include "mapgen/GenerateCommand.h"
#include "ui/DialogControls.h"

namespace morvane {

class DialogGenerateHost : public GenerateHost {
  public:
    explicit DialogGenerateHost(HWND dialog) : dialog_(dialog), controls_(dialog) {}
    void setProgress(int position) override;
    void resetProgressRange() override;
    std::string heightfieldPath() override;
    std::string textureName() override;
    const ControlValues& controls() override { return controls_; }
    void showMessage(const std::string& text) override;
    bool chooseOutputFile(std::string& name) override;
    void showWaitCursor(bool waiting) override;

  private:
    std::string controlText(int controlId) const;

    HWND dialog_;
    DialogControls controls_;
};

}  // namespace morvane
