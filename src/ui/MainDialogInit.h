// The main dialog's controls as they open: the seven parameter fields, smoothing
// on, the texture list with its first name chosen, and the wireframe preview mode.
#pragma once

#include <windows.h>

namespace morvane {

void initialiseMainControls(HWND dialog);

}  // namespace morvane
