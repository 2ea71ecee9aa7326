// Pictures of the program's windows as they stand on the screen: copied from the
// screen device context, kept as RGB rows, saved as PNG for a person to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::wine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, top row first

    std::uint32_t pixel(int x, int y) const;  // 0xRRGGBB
};

// The screen area `area` (screen coordinates).
Picture captureScreen(const RECT& area);
// The window's outer rectangle, frame and caption included.
Picture captureWindow(HWND window);
// The window's client area only.
Picture captureClient(HWND window);

bool savePng(const Picture& picture, const std::string& path);
// A PNG file's picture as RGB; empty when it cannot be read.
Picture loadPng(const std::string& path);

}  // namespace morvane::wine
