#include "mesh/HoleFilling.h"

#include <algorithm>
#include <cstdlib>

namespace morvane::mesh {
namespace {

constexpr std::int64_t kUnreachable = INT64_MAX;

bool properlyCross(LatticePoint a, LatticePoint b, LatticePoint c, LatticePoint d) {
    const std::int64_t t1 = turn(a, b, c), t2 = turn(a, b, d);
    const std::int64_t t3 = turn(c, d, a), t4 = turn(c, d, b);
    return ((t1 > 0 && t2 < 0) || (t1 < 0 && t2 > 0)) && ((t3 > 0 && t4 < 0) || (t3 < 0 && t4 > 0));
}

// p strictly between a and b on their segment.
bool strictlyBetween(LatticePoint a, LatticePoint b, LatticePoint p) {
    if (turn(a, b, p) != 0) return false;
    const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
    const std::int64_t along = (std::int64_t{p.x} - a.x) * dx + (std::int64_t{p.y} - a.y) * dy;
    return along > 0 && along < dx * dx + dy * dy;
}

// Largest deviation over twice the area in 1/1024 units, exact, so that choices between
// fillings are the same on every platform. For deviations within an ErrorBound.
std::uint64_t scaledError(std::int64_t deviation, std::int64_t twiceArea) {
    const std::uint64_t size = static_cast<std::uint64_t>(std::llabs(deviation));
    const std::uint64_t area = static_cast<std::uint64_t>(twiceArea);
    return ((size / area) << 10) + ((size % area) << 10) / area;
}

// Dynamic programming over the polygon: best[i][j] fills the part cut off by chord i-j.
class HoleFiller {
  public:
    HoleFiller(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell,
               const LatticePoint* corner, int n)
        : grid_(grid), bound_(bound), cell_(cell), q_(corner), n_(n) {
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) best_[i][j] = {j == i + 1 ? 0 : kUnreachable, 0, -1};
        }
    }

    bool run(std::int64_t costLimit, Filling& filling) {
        if (n_ < 3) return false;
        for (int length = 2; length < n_; ++length) {
            for (int i = 0; i + length < n_; ++i) fillPart(i, i + length, costLimit);
        }
        const Part& whole = best_[0][n_ - 1];
        if (whole.cost == kUnreachable) return false;
        filling.cost = whole.cost;
        filling.error = whole.error;
        filling.count = 0;
        collect(0, n_ - 1, filling);
        return true;
    }

  private:
    struct Part {
        std::int64_t cost;
        std::uint64_t error;
        int apex;  // the third corner of the triangle on chord i-j
    };

    void fillPart(int i, int j, std::int64_t costLimit) {
        // Whether i-j runs inside the polygon is asked only once a triangle on it could be
        // formed at all; the chord from the last corner to the first is the polygon's edge.
        int inside = (i == 0 && j == n_ - 1) ? 1 : -1;
        for (int k = i + 1; k < j; ++k) {
            if (best_[i][k].cost == kUnreachable || best_[k][j].cost == kUnreachable) continue;
            if (inside < 0) inside = isDiagonal(i, j) ? 1 : 0;
            if (inside == 0) return;
            tryTriangle(i, k, j, costLimit);
        }
    }

    // The cheap tests first: the cost, then the shape, and only then the scan.
    void tryTriangle(int i, int k, int j, std::int64_t costLimit) {
        Part& part = best_[i][j];
        const std::int64_t cost =
            best_[i][k].cost + best_[k][j].cost + brushCost(q_[i], q_[k], q_[j]);
        // The rest of the hole, beyond chord i-j, takes n - (j - i + 1) more triangles.
        const std::int64_t rest = std::int64_t{kLeastBrushCost} * (n_ - (j - i + 1));
        if (cost > part.cost || cost + rest >= costLimit) return;
        if (!usableAsBrush(grid_, cell_, q_[i], q_[k], q_[j])) return;
        std::uint64_t error = 0;
        if (!fits(q_[i], q_[k], q_[j], error)) return;
        error = std::max({error, best_[i][k].error, best_[k][j].error});
        if (cost == part.cost && error >= part.error) return;
        part = {cost, error, k};
    }

    bool fits(LatticePoint a, LatticePoint b, LatticePoint c, std::uint64_t& error) const {
        const TriangleScan scan(grid_, a, b, c);
        const std::int64_t limit = bound_.scaledLimit(scan.twiceArea());
        std::int64_t largest = 0;
        const bool within = scan.forEachPoint([&](std::int32_t, std::int32_t, std::int64_t d) {
            largest = std::max(largest, d < 0 ? -d : d);
            return largest <= limit;
        });
        if (within) error = scaledError(largest, scan.twiceArea());
        return within;
    }

    // Corners i and j can be joined inside the polygon: the segment crosses no edge,
    // passes through no corner and leaves corner i into the polygon's inside.
    bool isDiagonal(int i, int j) const {
        for (int e = 0; e < n_; ++e) {
            const int f = (e + 1) % n_;
            if (e != i && e != j && strictlyBetween(q_[i], q_[j], q_[e])) return false;
            if (e == i || e == j || f == i || f == j) continue;
            if (properlyCross(q_[i], q_[j], q_[e], q_[f])) return false;
        }
        const LatticePoint before = q_[(i + n_ - 1) % n_], at = q_[i], after = q_[(i + 1) % n_];
        const bool leftOfOut = turn(at, after, q_[j]) > 0;
        const bool leftOfIn = turn(before, at, q_[j]) > 0;
        return turn(before, at, after) > 0 ? (leftOfOut && leftOfIn) : (leftOfOut || leftOfIn);
    }

    void collect(int i, int j, Filling& filling) const {
        if (j - i < 2) return;
        const int k = best_[i][j].apex;
        filling.triangle[filling.count++] = {static_cast<std::uint8_t>(i),
                                             static_cast<std::uint8_t>(k),
                                             static_cast<std::uint8_t>(j)};
        collect(i, k, filling);
        collect(k, j, filling);
    }

    const HeightGrid& grid_;
    const ErrorBound& bound_;
    const CellSize& cell_;
    const LatticePoint* q_;
    int n_;
    Part best_[kMostHoleCorners][kMostHoleCorners];  // for i < j
};

}  // namespace

bool fillHole(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell,
              const LatticePoint* corner, int n, std::int64_t costLimit, Filling& filling) {
    return HoleFiller(grid, bound, cell, corner, n).run(costLimit, filling);
}

}  // namespace morvane::mesh
