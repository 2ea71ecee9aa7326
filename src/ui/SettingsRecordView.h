// The remembered settings and the dialog's controls: what the controls show, as a record to
// keep, and a record shown in the controls (at start, and by "Defaults"). The folders are no
// controls' and stay as they are in the record.
#pragma once

#include <windows.h>

#include "dialog/RememberedSettings.h"

namespace morvane {

DialogSettings readDialogSettings(HWND dialog);
void showDialogSettings(HWND dialog, const DialogSettings& settings);

}  // namespace morvane
