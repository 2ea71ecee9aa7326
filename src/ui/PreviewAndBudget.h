// Painting the preview pane, and with it the budget line and what "Fit to the limits" took:
// all three from the one plan of the controls' present values, made or kept by the state's
// DialogPlans. The settings are read afresh from the controls while an image is loaded.
#pragma once

#include <windows.h>

#include "ui/MainDialog.h"

namespace morvane {

void paintPreviewAndBudget(HWND dialog, MainDialogState& state, HDC context, const RECT& item);

// The budget in full, as --summary prints it, for "Details...".
void showBudgetDetails(HWND dialog, const MainDialogState& state);

}  // namespace morvane
