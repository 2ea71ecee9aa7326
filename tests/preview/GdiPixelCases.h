// Lines and polygons whose pixels were recorded from the Windows GDI (running under
// Wine) by gdi-probe/GdiPixelProbe.cpp; the raster surface must reproduce them. Both
// sides describe a case's non-white pixels the same way and keep only a hash of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::gdicases {

constexpr int kSide = 48;  // the probe's square picture, white before each case

struct Point {
    int x;
    int y;
};

struct Case {
    bool isLine;  // else a polygon filled red and outlined grey
    std::vector<Point> points;
};

// Lines in every direction and with halfway steps, random triangles and quads inside,
// then polygons of 2 to 5 corners and lines reaching out of the picture.
inline std::vector<Case> makeCases() {
    std::vector<Case> cases;
    for (int dy = -9; dy <= 9; ++dy) {
        for (int dx = -9; dx <= 9; ++dx) cases.push_back({true, {{20, 20}, {20 + dx, 20 + dy}}});
    }
    std::uint32_t state = 12345;
    const auto random = [&](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % std::uint32_t(n));
    };
    for (int i = 0; i < 200; ++i) {
        Case c{false, {}};
        for (int k = 0; k < 3 + i % 2; ++k) c.points.push_back({random(40), random(40)});
        cases.push_back(c);
    }
    for (int i = 0; i < 200; ++i) {
        Case c{false, {}};
        for (int k = 0; k < 2 + i % 4; ++k)
            c.points.push_back({random(100) - 25, random(100) - 25});
        cases.push_back(c);
    }
    for (int i = 0; i < 100; ++i) {
        cases.push_back(
            {true, {{random(110) - 30, random(110) - 30}, {random(110) - 30, random(110) - 30}}});
    }
    return cases;
}

// One letter per colour the cases use: k black, r red, g grey, ? anything else.
inline char colourLetter(std::uint32_t rgb) {
    return rgb == 0 ? 'k' : rgb == 0xFF0000 ? 'r' : rgb == 0x808080 ? 'g' : '?';
}

// FNV-1a over " x,y<letter>" for every non-white pixel in row order.
class PixelHash {
  public:
    void add(int x, int y, char letter) {
        const std::string text = " " + std::to_string(x) + "," + std::to_string(y) + letter;
        for (char c : text) hash_ = (hash_ ^ std::uint8_t(c)) * 1099511628211ull;
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 1469598103934665603ull;
};

}  // namespace morvane::gdicases
