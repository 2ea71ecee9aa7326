// What a terrain prism costs the map compiler and whether the compiler reads it as
// written. Measured with the compiler on sealed detail maps with one flat floor: every
// prism brings its five sides plus bevels, and each vertical side that is not
// axis-aligned brings more bevels and planes of its own, because the compiler's rounding
// keeps them from being shared.
#pragma once

#include <cstdint>

#include "mesh/HeightGrid.h"
#include "mesh/TriangleScan.h"

namespace morvane::mesh {

// The map units a grid cell spans (their sign does not matter).
struct CellSize {
    std::int32_t unitsX = 1;
    std::int32_t unitsY = 1;
};

// The least brushCost of any triangle: two edges along the axes.
constexpr std::int32_t kLeastBrushCost = 42;

// Brush sides plus planes the compiler is expected to add for this triangle's prism, in
// half units so that sums stay exact: by the number of its edges along a grid axis, two (a
// right angle on the axes, about 11 sides and 10 planes), one (about 14 and 16) or none
// (about 17 and 24), as the compiler counted them on simplified sample maps. Inline: the
// hole filling prices every triangle it tries.
inline std::int32_t brushCost(LatticePoint a, LatticePoint b, LatticePoint c) {
    constexpr std::int32_t kCostByAxisEdges[4] = {82, 60, kLeastBrushCost, kLeastBrushCost};
    const auto alongAnAxis = [](LatticePoint p, LatticePoint q) {
        return int{p.x == q.x || p.y == q.y};
    };
    return kCostByAxisEdges[alongAnAxis(a, b) + alongAnAxis(b, c) + alongAnAxis(c, a)];
}

// Whether a triangle of grid vertices (a, b, c) may become a prism: positive turn; never
// thinner (twice its area over its longest edge) than half a cell's diagonal; and no
// plane the compiler would turn onto an axis, which it does to a normal within 1e-5 of
// one: each edge runs along an axis or at least 1/200 off one, and the top is level or
// rises at least 1/200 in x or in y (in map units).
bool usableAsBrush(const HeightGrid& grid, const CellSize& cell, LatticePoint a, LatticePoint b,
                   LatticePoint c);

}  // namespace morvane::mesh
