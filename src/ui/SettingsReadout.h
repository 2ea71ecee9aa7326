// The settings read-out's view of the main dialog: edit values as the platform
// converts them and button states, read afresh at every call.
#pragma once

#include <windows.h>

#include "dialog/ControlValues.h"

namespace morvane {

class SettingsReadout : public ControlValues {
  public:
    explicit SettingsReadout(HWND dialog) : dialog_(dialog) {}
    std::int32_t intValue(NumberSetting number) const override;
    bool isChecked(Toggle toggle) const override;

  private:
    HWND dialog_;
};

}  // namespace morvane
