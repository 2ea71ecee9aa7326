#include "ui/DialogGenerateHost.h"

#include <commctrl.h>

#include "model/TextCapacity.h"
#include "resource.h"
#include "ui/FileChoice.h"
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
    return controlText(IDC_HEIGHTFIELD_PATH);
}

std::string DialogGenerateHost::textureName() {
    return controlText(IDC_TEXTURE);
}

void DialogGenerateHost::showMessage(const std::string& text) {
    showMessageBox(nullptr, text);
}

bool DialogGenerateHost::chooseOutputFile(std::string& name) {
    char path[kTextCapacity];
    lstrcpynA(path, name.c_str(), kTextCapacity);
    if (!chooseFile(dialog_, path, kTextCapacity, kSaveMode)) return false;
    name = path;
    return true;
}

void DialogGenerateHost::showWaitCursor(bool waiting) {
    SetCursor(LoadCursorA(nullptr, waiting ? IDC_WAIT : IDC_ARROW));
}

std::string DialogGenerateHost::controlText(int controlId) const {
    char text[kTextCapacity];
    GetDlgItemTextA(dialog_, controlId, text, kTextCapacity);
    return text;
}

}  // namespace morvane
