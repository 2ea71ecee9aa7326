#include "mesh/BrushCost.h"

#include <algorithm>
#include <cstdlib>

namespace morvane::mesh {
namespace {

// Slopes the compiler reads as written, with a tenth to spare: below 1/224 (a normal
// within 1e-5 of an axis) it turns the plane onto the axis, so that a side no longer
// closes the brush and a top lies level at the height it has over the map's origin.
constexpr std::int64_t kLeastSlope = 200;

bool alongAnAxis(LatticePoint p, LatticePoint q) {
    return p.x == q.x || p.y == q.y;
}

std::uint64_t magnitude(std::int64_t v) {
    return static_cast<std::uint64_t>(v < 0 ? -v : v);
}

std::uint64_t squaredLength(LatticePoint p, LatticePoint q) {
    const std::uint64_t dx = magnitude(std::int64_t{q.x} - p.x),
                        dy = magnitude(std::int64_t{q.y} - p.y);
    return dx * dx + dy * dy;
}

bool thickEnough(LatticePoint a, LatticePoint b, LatticePoint c, std::int64_t twiceArea) {
    // 2 (2A)^2 >= L^2 in unsigned 64 bits: (2A)^2 only needs forming below 2^31.
    if (twiceArea >= (std::int64_t{1} << 31)) return true;
    const std::uint64_t longest =
        std::max({squaredLength(a, b), squaredLength(b, c), squaredLength(c, a)});
    const std::uint64_t area2 = static_cast<std::uint64_t>(twiceArea);
    return 2 * area2 * area2 >= longest;
}

// In map units the edge runs (|dx| ux, |dy| uy); the smaller part must be at least
// 1/200 of the larger, unless it is 0.
bool edgeKeepsItsSide(LatticePoint p, LatticePoint q, const CellSize& cell) {
    if (alongAnAxis(p, q)) return true;
    const std::uint64_t across = magnitude(std::int64_t{q.x} - p.x) * magnitude(cell.unitsX);
    const std::uint64_t along = magnitude(std::int64_t{q.y} - p.y) * magnitude(cell.unitsY);
    const auto least = static_cast<std::uint64_t>(kLeastSlope);
    return std::min(across, along) >= (std::max(across, along) + least - 1) / least;
}

// The top rises n / D per cell in x and m / D per cell in y (D twice the area in cells):
// level, or |n| / (D ux) or |m| / (D uy) at least 1/200.
bool topKeepsItsSlope(const HeightGrid& grid, const CellSize& cell, LatticePoint a, LatticePoint b,
                      LatticePoint c, std::int64_t twiceArea) {
    const std::int64_t ha = grid.height(a.x, a.y), hb = grid.height(b.x, b.y),
                       hc = grid.height(c.x, c.y);
    const std::int64_t perX =
        (std::int64_t{b.y} - c.y) * (ha - hc) + (std::int64_t{c.y} - a.y) * (hb - hc);
    const std::int64_t perY =
        (std::int64_t{c.x} - b.x) * (ha - hc) + (std::int64_t{a.x} - c.x) * (hb - hc);
    if (perX == 0 && perY == 0) return true;
    const auto steepEnough = [twiceArea](std::int64_t rise, std::int32_t units) {
        const std::int64_t run = twiceArea * static_cast<std::int64_t>(magnitude(units));
        return static_cast<std::int64_t>(magnitude(rise)) >= (run + kLeastSlope - 1) / kLeastSlope;
    };
    return steepEnough(perX, cell.unitsX) || steepEnough(perY, cell.unitsY);
}

}  // namespace

bool usableAsBrush(const HeightGrid& grid, const CellSize& cell, LatticePoint a, LatticePoint b,
                   LatticePoint c) {
    const std::int64_t twiceArea = turn(a, b, c);
    return twiceArea > 0 && thickEnough(a, b, c, twiceArea) && edgeKeepsItsSide(a, b, cell) &&
           edgeKeepsItsSide(b, c, cell) && edgeKeepsItsSide(c, a, cell) &&
           topKeepsItsSlope(grid, cell, a, b, c, twiceArea);
}

}  // namespace morvane::mesh
