#include "ui/DialogGenerateHost.h"

#include <commctrl.h>

#include "dialog/BudgetWords.h"
#include "dialog/TextCapacity.h"
#include "resource.h"
#include "ui/FileChoice.h"
#include "ui/LevelOptionControls.h"
#include "ui/MessageBoxSink.h"

namespace morvane {

void DialogGenerateHost::setProgress(int position) {
    SendDlgItemMessageA(dialog_, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    UpdateWindow(dialog_);  // the command holds the thread, so paint now
}

void DialogGenerateHost::resetProgressRange() {
    SendDlgItemMessageA(dialog_, IDC_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
}

std::string DialogGenerateHost::heightfieldPath() {
    return dialogText(dialog_, IDC_HEIGHTFIELD_PATH);
}

std::string DialogGenerateHost::textureName() {
    return dialogText(dialog_, IDC_TEXTURE);
}

void DialogGenerateHost::showMessage(const std::string& text) {
    showMessageBox(nullptr, text);
}

bool DialogGenerateHost::chooseOutputFile(std::string& name) {
    char path[kTextCapacity];
    lstrcpynA(path, name.c_str(), kTextCapacity);
    if (!chooseFile(dialog_, path, kTextCapacity, kSaveMode, mapFolder_)) return false;
    name = path;
    mapFolder_ = folderOf(name);
    return true;
}

void DialogGenerateHost::showWaitCursor(bool waiting) {
    SetCursor(LoadCursorA(nullptr, waiting ? IDC_WAIT : IDC_ARROW));
}

PlanResult DialogGenerateHost::planLevelFor(const HeightfieldImage& image,
                                            const GenerationSettings& settings,
                                            const std::string& texture) {
    return plans_.planFor(image, settings, texture, readLevelChoices(dialog_));
}

// These come from the level options: boxes owned by the dialog, which waits for them.
void DialogGenerateHost::showPlanProblem(const PlanProblem& problem) {
    showMessageBox(dialog_, planProblemMessage(problem, readLevelChoices(dialog_)));
}

bool DialogGenerateHost::writeRefusedLevel(const Level& level) {
    const std::string question = refusalQuestion(level, readLevelChoices(dialog_));
    return MessageBoxA(dialog_, question.c_str(), kMessageCaption,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

Game DialogGenerateHost::game() {
    return readGame(dialog_);
}

std::string DialogGenerateHost::levelInputProblem() {
    return morvane::levelInputProblem(readLevelTexts(dialog_), game());
}

}  // namespace morvane
