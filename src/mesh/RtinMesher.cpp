#include "mesh/RtinMesher.h"

#include <cassert>

#include "mesh/TriangleScan.h"

namespace morvane::mesh {
namespace {

// Right angle at `apex`; (apex, left, right) in positive turn.
struct RightTriangle {
    LatticePoint apex, left, right;

    bool hasMiddle() const {
        return ((left.x + right.x) % 2 == 0) && ((left.y + right.y) % 2 == 0);
    }
    LatticePoint middle() const { return {(left.x + right.x) / 2, (left.y + right.y) / 2}; }
    RightTriangle firstHalf() const { return {middle(), apex, left}; }
    RightTriangle secondHalf() const { return {middle(), right, apex}; }
};

class Rtin {
  public:
    Rtin(const HeightGrid& grid, const ErrorBound& bound)
        : grid_(grid), bound_(bound), split_(grid.heights.size(), 0) {
        const std::int32_t n = grid.cellsX;
        roots_[0] = {{0, 0}, {n, 0}, {0, n}};
        roots_[1] = {{n, n}, {0, n}, {n, 0}};
        while ((std::int32_t{1} << (deepest_ / 2)) < n) deepest_ += 2;
    }

    TriangleMesh build() {
        // Finest first, so that a split seen at one depth reaches every coarser one.
        for (int depth = deepest_ - 1; depth >= 0; --depth) {
            for (const RightTriangle& root : roots_) markSplits(root, depth);
        }
        TriangleMesh mesh{grid_.cellsX, grid_.cellsY, {}};
        for (const RightTriangle& root : roots_) emit(root, mesh);
        return mesh;
    }

  private:
    std::uint8_t& split(LatticePoint p) { return split_[grid_.index(p.x, p.y)]; }

    void markSplits(const RightTriangle& t, int depth) {
        if (!t.hasMiddle()) return;
        if (depth > 0) {
            markSplits(t.firstHalf(), depth - 1);
            markSplits(t.secondHalf(), depth - 1);
            return;
        }
        const RightTriangle halves[2] = {t.firstHalf(), t.secondHalf()};
        bool needed = !TriangleScan(grid_, t.apex, t.left, t.right).fits(bound_);
        for (const RightTriangle& half : halves) {
            if (half.hasMiddle() && split(half.middle())) needed = true;
        }
        if (needed) split(t.middle()) = 1;
    }

    void emit(const RightTriangle& t, TriangleMesh& mesh) const {
        if (t.hasMiddle() && split_[grid_.index(t.middle().x, t.middle().y)]) {
            emit(t.firstHalf(), mesh);
            emit(t.secondHalf(), mesh);
            return;
        }
        mesh.triangles.push_back({{grid_.index(t.apex.x, t.apex.y), grid_.index(t.left.x, t.left.y),
                                   grid_.index(t.right.x, t.right.y)}});
    }

    const HeightGrid& grid_;
    const ErrorBound& bound_;
    std::vector<std::uint8_t> split_;  // per vertex: the triangles it halves are split
    RightTriangle roots_[2];
    int deepest_ = 0;
};

}  // namespace

bool rtinAccepts(const HeightGrid& grid) {
    const std::int32_t n = grid.cellsX;
    return n > 0 && n == grid.cellsY && (n & (n - 1)) == 0;
}

TriangleMesh rtinMesh(const HeightGrid& grid, const ErrorBound& bound) {
    assert(rtinAccepts(grid));
    return Rtin(grid, bound).build();
}

}  // namespace morvane::mesh
