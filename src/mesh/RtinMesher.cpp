#include "mesh/RtinMesher.h"

#include <algorithm>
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
    std::int32_t lowestX() const { return std::min({apex.x, left.x, right.x}); }
    std::int32_t lowestY() const { return std::min({apex.y, left.y, right.y}); }
    std::int32_t highestX() const { return std::max({apex.x, left.x, right.x}); }
    std::int32_t highestY() const { return std::max({apex.y, left.y, right.y}); }
};

std::int32_t largestPowerOfTwoUpTo(std::int32_t n) {
    std::int32_t p = 1;
    while (p <= n / 2) p *= 2;
    return p;
}

class Rtin {
  public:
    Rtin(const HeightGrid& grid, const ErrorBound& bound) : grid_(grid), bound_(bound) {
        const std::int32_t side = largestPowerOfTwoUpTo(std::min(grid.cellsX, grid.cellsY));
        const std::int32_t tilesX = (grid.cellsX + side - 1) / side;
        const std::int32_t tilesY = (grid.cellsY + side - 1) / side;
        paddedColumns_ = static_cast<std::size_t>(tilesX) * side + 1;
        split_.assign(paddedColumns_ * (static_cast<std::size_t>(tilesY) * side + 1), 0);
        for (std::int32_t ty = 0; ty < tilesY; ++ty) {
            for (std::int32_t tx = 0; tx < tilesX; ++tx) {
                const std::int32_t x0 = tx * side, y0 = ty * side;
                const std::int32_t x1 = x0 + side, y1 = y0 + side;
                roots_.push_back({{x0, y0}, {x1, y0}, {x0, y1}});
                roots_.push_back({{x1, y1}, {x0, y1}, {x1, y0}});
            }
        }
        while ((std::int32_t{1} << (deepest_ / 2)) < side) deepest_ += 2;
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
    std::uint8_t& split(LatticePoint p) {
        return split_[static_cast<std::size_t>(p.y) * paddedColumns_ +
                      static_cast<std::size_t>(p.x)];
    }
    bool inside(const RightTriangle& t) const {
        return t.highestX() <= grid_.cellsX && t.highestY() <= grid_.cellsY;
    }
    bool outside(const RightTriangle& t) const {
        return t.lowestX() >= grid_.cellsX || t.lowestY() >= grid_.cellsY;
    }

    void markSplits(const RightTriangle& t, int depth) {
        if (!t.hasMiddle() || outside(t)) return;
        if (depth > 0) {
            markSplits(t.firstHalf(), depth - 1);
            markSplits(t.secondHalf(), depth - 1);
            return;
        }
        bool needed = !inside(t);  // a triangle across the grid's far edge never stays
        for (const RightTriangle& half : {t.firstHalf(), t.secondHalf()}) {
            if (half.hasMiddle() && split(half.middle())) needed = true;
        }
        if (!needed) needed = !TriangleScan(grid_, t.apex, t.left, t.right).fits(bound_);
        if (needed) split(t.middle()) = 1;
    }

    void emit(const RightTriangle& t, TriangleMesh& mesh) {
        if (outside(t)) return;
        if (t.hasMiddle() && split(t.middle())) {
            emit(t.firstHalf(), mesh);
            emit(t.secondHalf(), mesh);
            return;
        }
        assert(inside(t));
        mesh.triangles.push_back({{grid_.index(t.apex.x, t.apex.y), grid_.index(t.left.x, t.left.y),
                                   grid_.index(t.right.x, t.right.y)}});
    }

    const HeightGrid& grid_;
    const ErrorBound& bound_;
    std::size_t paddedColumns_ = 0;
    std::vector<std::uint8_t> split_;  // per vertex of the tiles: the triangles it halves split
    std::vector<RightTriangle> roots_;
    int deepest_ = 0;
};

}  // namespace

TriangleMesh rtinMesh(const HeightGrid& grid, const ErrorBound& bound) {
    assert(grid.cellsX > 0 && grid.cellsY > 0);
    return Rtin(grid, bound).build();
}

}  // namespace morvane::mesh
