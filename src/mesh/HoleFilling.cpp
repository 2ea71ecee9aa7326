#include "mesh/HoleFilling.h"

#include <algorithm>

namespace morvane::mesh {
namespace {

constexpr std::int64_t kUnreachable = INT64_MAX;

bool oppositeSides(std::int64_t a, std::int64_t b) {
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// p, on the line through a and b, lies strictly between them.
bool strictlyBetween(LatticePoint a, LatticePoint b, LatticePoint p) {
    const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
    const std::int64_t along = (std::int64_t{p.x} - a.x) * dx + (std::int64_t{p.y} - a.y) * dy;
    return along > 0 && along < dx * dx + dy * dy;
}

// Dynamic programming over the polygon: best[i][j] fills the part cut off by chord i-j.
class HoleFiller {
  public:
    HoleFiller(TriangleJudge& judge, const LatticePoint* corner, int n)
        : judge_(judge), q_(corner), n_(n) {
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
        std::uint64_t error = 0;
        if (!judge_.accepts(q_[i], q_[k], q_[j], error)) return;
        error = std::max({error, best_[i][k].error, best_[k][j].error});
        if (cost == part.cost && error >= part.error) return;
        part = {cost, error, k};
    }

    // Corners i and j can be joined inside the polygon: the segment leaves corner i into
    // the polygon's inside, passes through no corner and crosses no edge. The test at
    // corner i is the cheap one, so it goes first; each corner's side of the segment is
    // then found once for the other two tests.
    bool isDiagonal(int i, int j) const {
        if (!leavesInward(i, j)) return false;
        const LatticePoint a = q_[i], b = q_[j];
        std::int64_t side[kMostHoleCorners];
        for (int e = 0; e < n_; ++e) side[e] = turn(a, b, q_[e]);
        for (int e = 0; e < n_; ++e) {
            if (e == i || e == j) continue;
            if (side[e] == 0 && strictlyBetween(a, b, q_[e])) return false;
            const int f = (e + 1) % n_;
            if (f == i || f == j || !oppositeSides(side[e], side[f])) continue;
            if (oppositeSides(turn(q_[e], q_[f], a), turn(q_[e], q_[f], b))) return false;
        }
        return true;
    }

    // The segment from corner i towards corner j starts into the polygon's inside.
    bool leavesInward(int i, int j) const {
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

    TriangleJudge& judge_;
    const LatticePoint* q_;
    int n_;
    Part best_[kMostHoleCorners][kMostHoleCorners];  // for i < j
};

}  // namespace

bool fillHole(TriangleJudge& judge, const LatticePoint* corner, int n, std::int64_t costLimit,
              Filling& filling) {
    return HoleFiller(judge, corner, n).run(costLimit, filling);
}

}  // namespace morvane::mesh
