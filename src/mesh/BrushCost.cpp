#include "mesh/BrushCost.h"

#include <algorithm>

namespace morvane::mesh {
namespace {

// Sides plus planes per prism, in half units, by the number of its edges along a grid
// axis: two (a right angle on the axes, about 11 sides and 10 planes), one (about 14 and
// 16) or none (about 17 and 24), as the compiler counted them on simplified sample maps.
constexpr std::int32_t kCostByAxisEdges[3] = {82, 60, 42};

bool alongAnAxis(LatticePoint p, LatticePoint q) {
    return p.x == q.x || p.y == q.y;
}

std::uint64_t squaredLength(LatticePoint p, LatticePoint q) {
    const std::int64_t dx = std::int64_t{q.x} - p.x, dy = std::int64_t{q.y} - p.y;
    return static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dy * dy);
}

}  // namespace

std::int32_t brushCost(LatticePoint a, LatticePoint b, LatticePoint c) {
    const int axisEdges = int{alongAnAxis(a, b)} + int{alongAnAxis(b, c)} + int{alongAnAxis(c, a)};
    return kCostByAxisEdges[std::min(axisEdges, 2)];
}

bool usableAsBrush(LatticePoint a, LatticePoint b, LatticePoint c) {
    const std::int64_t twiceArea = turn(a, b, c);
    if (twiceArea <= 0) return false;
    // 2 (2A)^2 >= L^2, in unsigned 64 bits: (2A)^2 only needs forming below 2^31.
    if (twiceArea >= (std::int64_t{1} << 31)) return true;
    const std::uint64_t longest =
        std::max({squaredLength(a, b), squaredLength(b, c), squaredLength(c, a)});
    const std::uint64_t area2 = static_cast<std::uint64_t>(twiceArea);
    return 2 * area2 * area2 >= longest;
}

}  // namespace morvane::mesh
