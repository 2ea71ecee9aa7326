#include "ui/MessageBoxSink.h"

namespace morvane {

void showMessageBox(HWND owner, const std::string& text) {
    MessageBoxA(owner, text.c_str(), kMessageCaption, MB_OK);
}

void MessageBoxSink::showMessage(const std::string& text) {
    showMessageBox(nullptr, text);
}

}  // namespace morvane
