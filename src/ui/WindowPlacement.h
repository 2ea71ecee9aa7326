// Placing a window centred over a reference window and inside the screen: the
// main dialog over the desktop, the About box over the main dialog.
#pragma once

#include <windows.h>

namespace morvane {

// The centred offset is taken in the reference's client coordinates; the window
// keeps its size.
void centerWindow(HWND reference, HWND window);

}  // namespace morvane
