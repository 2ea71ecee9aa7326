// Records what the Windows GDI draws for the cases of GdiPixelCases.h, one line
// "index hash" per case, into tests/data/preview/gdi-pixels.txt. The Windows build
// makes it (target morvane-gdi-probe) and the Wine tests check the record with it;
// to record anew, from the repository's root:
//   wine build/windows/tests/wine/gdi-probe/morvane-gdi-probe.exe | tr -d '\r' >
//     tests/data/preview/gdi-pixels.txt
#include <windows.h>

#include <cinttypes>
#include <cstdio>

#include "GdiPixelCases.h"

using namespace morvane::gdicases;

int main() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    const RECT all = {0, 0, kSide, kSide};
    const auto cases = makeCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const Case& c = cases[i];
        if (c.isLine) {
            MoveToEx(dc, c.points[0].x, c.points[0].y, nullptr);
            LineTo(dc, c.points[1].x, c.points[1].y);
        } else {
            HGDIOBJ oldBrush = SelectObject(dc, red);
            HGDIOBJ oldPen = SelectObject(dc, grey);
            POINT corners[8];
            for (std::size_t k = 0; k < c.points.size(); ++k) {
                corners[k] = {c.points[k].x, c.points[k].y};
            }
            Polygon(dc, corners, int(c.points.size()));
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
        }
        GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);  // 0x00RRGGBB
        PixelHash hash;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const DWORD rgb = pixels[y * kSide + x] & 0xFFFFFF;
                if (rgb != 0xFFFFFF) hash.add(x, y, colourLetter(rgb));
            }
        }
        std::printf("%u %016" PRIx64 "\n", unsigned(i), hash.value());
    }
    return 0;
}
