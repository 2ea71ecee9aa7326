#include "ui/DialogGenerateHost.h"

#include <commctrl.h>

#include <optional>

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

// The dialog's messages are handled meanwhile: it paints, its bar moves, Escape stops the
// plan. A quit asked for meanwhile is passed on once the plan has stopped.
void DialogGenerateHost::waitForPlan() {
    std::optional<int> quit;
    while (plans_.planning()) {
        MSG message;
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            quit = static_cast<int>(message.wParam);
            plans_.cancel();
            continue;
        }
        if (!IsDialogMessageA(dialog_, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (quit) PostQuitMessage(*quit);
}

// A plan under way of these inputs is waited for; one of others (the pane's, from before
// the controls changed) gives way to this one. A plan the user stopped is made again.
// `settings` are copied first: the pane's paints while the plan is waited for read the
// controls into the dialog's settings, which may be what `settings` refers to.
PlanResult DialogGenerateHost::planLevelFor(const HeightfieldImage& image,
                                            const GenerationSettings& settings,
                                            const std::string& texture) {
    const GenerationSettings asked = settings;
    const LevelChoices choices = readLevelChoices(dialog_);
    plans_.retry();
    const PlanResult* plan = plans_.planFor(image, asked, texture, choices, true);
    if (plan != nullptr) return *plan;
    // The budget line says what is waited for (a compile, a fit) and that Escape stops it.
    InvalidateRect(GetDlgItem(dialog_, IDC_PREVIEW_PANE), nullptr, FALSE);
    plans_.hold(true);
    waitForPlan();
    plans_.hold(false);
    plan = plans_.planFor(image, asked, texture, choices, true);
    return plan && !plans_.planning() ? *plan : PlanResult{};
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
