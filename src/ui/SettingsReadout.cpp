#include "ui/SettingsReadout.h"

#include "ui/SettingControlIds.h"

namespace morvane {

// Signed conversion; whether it succeeded is not asked, so text without a number
// reads as 0.
std::int32_t SettingsReadout::intValue(NumberSetting number) const {
    return static_cast<std::int32_t>(GetDlgItemInt(dialog_, editIdOf(number), nullptr, TRUE));
}

bool SettingsReadout::isChecked(Toggle toggle) const {
    return IsDlgButtonChecked(dialog_, buttonIdOf(toggle)) == BST_CHECKED;
}

}  // namespace morvane
