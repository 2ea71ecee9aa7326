// Walks the grid vertices in or on a triangle of grid vertices, row by row, with the
// exact deviation of each from the triangle's plane: n - h D, where n / D is the plane's
// height there and D twice the triangle's area. Every mesher judges triangles with it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "mesh/ErrorBound.h"
#include "mesh/HeightGrid.h"

namespace morvane::mesh {

struct LatticePoint {
    std::int32_t x;
    std::int32_t y;
};

inline std::int64_t turn(LatticePoint a, LatticePoint b, LatticePoint c) {
    return (std::int64_t{b.x} - a.x) * (std::int64_t{c.y} - a.y) -
           (std::int64_t{b.y} - a.y) * (std::int64_t{c.x} - a.x);
}

// floor(n / d) for d > 0.
inline std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

class TriangleScan {
  public:
    // a, b, c in positive turn.
    TriangleScan(const HeightGrid& grid, LatticePoint a, LatticePoint b, LatticePoint c)
        : grid_(grid), p_{a, b, c}, twiceArea_(turn(a, b, c)) {
        for (int k = 0; k < 3; ++k) h_[k] = grid.height(p_[k].x, p_[k].y);
        // The plane's numerator grows by this much per step in x.
        stepX_ = (std::int64_t{b.y} - c.y) * (std::int64_t{h_[0]} - h_[2]) +
                 (std::int64_t{c.y} - a.y) * (std::int64_t{h_[1]} - h_[2]);
    }
    TriangleScan(const HeightGrid& grid, const GridTriangle& t)
        : TriangleScan(grid, pointOf(grid, t.corner[0]), pointOf(grid, t.corner[1]),
                       pointOf(grid, t.corner[2])) {}

    static LatticePoint pointOf(const HeightGrid& grid, std::uint32_t vertex) {
        return {grid.x(vertex), grid.y(vertex)};
    }

    std::int64_t twiceArea() const { return twiceArea_; }

    // The plane's numerator n at (x, y): barycentric weights times corner heights.
    std::int64_t numerator(std::int32_t x, std::int32_t y) const {
        const LatticePoint q{x, y};
        return turn(p_[1], p_[2], q) * h_[0] + turn(p_[2], p_[0], q) * h_[1] +
               turn(p_[0], p_[1], q) * h_[2];
    }

    // visit(x, y, deviation) for every grid vertex in or on the triangle, rows in
    // increasing y; stops early and returns false when visit returns false.
    template <typename Visit>
    bool forEachPoint(Visit&& visit) const {
        const std::int32_t left = std::min({p_[0].x, p_[1].x, p_[2].x});
        const std::int32_t right = std::max({p_[0].x, p_[1].x, p_[2].x});
        const std::int32_t top = std::min({p_[0].y, p_[1].y, p_[2].y});
        const std::int32_t bottom = std::max({p_[0].y, p_[1].y, p_[2].y});
        if ((std::int64_t{right} - left + 1) * (std::int64_t{bottom} - top + 1) <= kSmallBox) {
            return forEachPointInBox(left, right, top, bottom, visit);
        }
        return forEachPointByRows(visit);
    }

    // Whether every grid vertex in or on the triangle lies within the bound.
    bool fits(const ErrorBound& bound) const {
        const std::int64_t limit = bound.scaledLimit(twiceArea_);
        return forEachPoint([limit](std::int32_t, std::int32_t, std::int64_t deviation) {
            return deviation <= limit && deviation >= -limit;
        });
    }

  private:
    // Below this many points in its bounding box a triangle is walked point by point,
    // testing its edges, which costs no division.
    static constexpr std::int64_t kSmallBox = 48;

    template <typename Visit>
    bool forEachPointInBox(std::int32_t left, std::int32_t right, std::int32_t top,
                           std::int32_t bottom, Visit& visit) const {
        for (std::int32_t y = top; y <= bottom; ++y) {
            const LatticePoint start{left, y};
            std::int64_t edge[3], stepEdge[3];
            for (int k = 0; k < 3; ++k) {
                const LatticePoint p = p_[k], q = p_[(k + 1) % 3];
                edge[k] = turn(p, q, start);
                stepEdge[k] = -(std::int64_t{q.y} - p.y);
            }
            const std::int32_t* height = &grid_.heights[grid_.index(0, y)];
            std::int64_t n = numerator(left, y);
            for (std::int32_t x = left; x <= right; ++x, n += stepX_) {
                if (edge[0] >= 0 && edge[1] >= 0 && edge[2] >= 0 &&
                    !visit(x, y, n - height[x] * twiceArea_)) {
                    return false;
                }
                for (int k = 0; k < 3; ++k) edge[k] += stepEdge[k];
            }
        }
        return true;
    }

    template <typename Visit>
    bool forEachPointByRows(Visit& visit) const {
        LatticePoint a = p_[0], b = p_[1], c = p_[2];  // sorted by y below
        if (b.y < a.y) std::swap(a, b);
        if (c.y < b.y) std::swap(b, c);
        if (b.y < a.y) std::swap(a, b);
        // The long edge a-c bounds one side of every row; b's side takes a-b, then b-c.
        const bool longEdgeLeft = turn(a, c, b) < 0;
        EdgeWalk longEdge(a, c, a.y);
        EdgeWalk shortEdge = (b.y > a.y) ? EdgeWalk(a, b, a.y) : EdgeWalk(b, c, a.y);
        for (std::int32_t y = a.y; y <= c.y; ++y) {
            if (y == b.y && y > a.y && c.y > b.y) shortEdge = EdgeWalk(b, c, y);
            const std::int64_t first = longEdgeLeft ? longEdge.ceiling() : shortEdge.ceiling();
            const std::int64_t last = longEdgeLeft ? shortEdge.floor() : longEdge.floor();
            longEdge.advance();
            shortEdge.advance();
            if (first > last) continue;
            const std::int32_t* height = &grid_.heights[grid_.index(0, y)];
            std::int64_t n = numerator(static_cast<std::int32_t>(first), y);
            for (std::int64_t x = first; x <= last; ++x, n += stepX_) {
                if (!visit(static_cast<std::int32_t>(x), y, n - height[x] * twiceArea_))
                    return false;
            }
        }
        return true;
    }

    // The x of an edge from p to q (p.y <= q.y) row by row, as a whole part and a
    // remainder over the edge's height, so that no row needs a division. Only a triangle
    // of no area has a level edge here; it stays at q.x rather than divide by zero.
    class EdgeWalk {
      public:
        EdgeWalk(LatticePoint p, LatticePoint q, std::int32_t y) {
            height_ = std::int64_t{q.y} - p.y;
            if (height_ == 0) {
                whole_ = q.x;
                height_ = 1;
                return;
            }
            const std::int64_t dx = std::int64_t{q.x} - p.x;
            const std::int64_t start = std::int64_t{p.x} * height_ + (std::int64_t{y} - p.y) * dx;
            whole_ = floorDiv(start, height_);
            rest_ = start - whole_ * height_;
            stepWhole_ = floorDiv(dx, height_);
            stepRest_ = dx - stepWhole_ * height_;
        }
        std::int64_t floor() const { return whole_; }
        std::int64_t ceiling() const { return whole_ + (rest_ != 0 ? 1 : 0); }
        void advance() {
            whole_ += stepWhole_;
            rest_ += stepRest_;
            if (rest_ >= height_) {
                rest_ -= height_;
                ++whole_;
            }
        }

      private:
        std::int64_t whole_ = 0, rest_ = 0, height_ = 1, stepWhole_ = 0, stepRest_ = 0;
    };

    const HeightGrid& grid_;
    LatticePoint p_[3];
    std::int32_t h_[3];
    std::int64_t twiceArea_;
    std::int64_t stepX_;
};

}  // namespace morvane::mesh
