#include "ui/DialogControls.h"

namespace morvane {

// Signed conversion; whether it succeeded is not asked, so text without a number
// reads as 0.
std::int32_t DialogControls::intValue(int controlId) const {
    return static_cast<std::int32_t>(GetDlgItemInt(dialog_, controlId, nullptr, TRUE));
}

bool DialogControls::isChecked(int controlId) const {
    return IsDlgButtonChecked(dialog_, controlId) == BST_CHECKED;
}

}  // namespace morvane
