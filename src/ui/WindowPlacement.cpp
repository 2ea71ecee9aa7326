#include "ui/WindowPlacement.h"

namespace morvane {

void centerWindow(HWND reference, HWND window) {
    RECT referenceRect, windowRect;
    GetWindowRect(reference, &referenceRect);
    GetWindowRect(window, &windowRect);
    const LONG referenceWidth = referenceRect.right - referenceRect.left;
    const LONG referenceHeight = referenceRect.bottom - referenceRect.top;
    const LONG width = windowRect.right - windowRect.left;
    const LONG height = windowRect.bottom - windowRect.top;

    POINT origin{(referenceWidth - width) / 2, (referenceHeight - height) / 2};
    ClientToScreen(reference, &origin);
    if (origin.x < 0) origin.x = 0;
    if (origin.y < 0) origin.y = 0;
    // The upper limits come last, so a window larger than the screen starts left of
    // or above it rather than running off its far edge.
    const LONG maxX = GetSystemMetrics(SM_CXSCREEN) - width - 1;
    const LONG maxY = GetSystemMetrics(SM_CYSCREEN) - height - 1;
    if (origin.x >= maxX) origin.x = maxX;
    if (origin.y >= maxY) origin.y = maxY;
    MoveWindow(window, origin.x, origin.y, width, height, TRUE);
}

}  // namespace morvane
