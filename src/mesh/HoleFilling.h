// Fills a polygonal hole of grid vertices with triangles: the cheapest filling, by the
// compiler's brush costs, whose every triangle is usable as a brush and fits the bound.
#pragma once

#include <array>
#include <cstdint>

#include "mesh/TriangleJudge.h"
#include "mesh/TriangleScan.h"

namespace morvane::mesh {

// Holes with more corners are left alone: they are rare and filling one costs O(n^3).
constexpr int kMostHoleCorners = 8;

// Triangles over the hole's corner numbers, in positive turn, with their total cost and
// largest error (1/1024 units, exact).
struct Filling {
    int count = 0;
    std::array<std::uint8_t, 3> triangle[kMostHoleCorners];
    std::int64_t cost = 0;
    std::uint64_t error = 0;
};

// `corner` holds the hole's n corners counter-clockwise (a simple polygon, 3 <= n <=
// kMostHoleCorners). Among fillings cheaper than `costLimit`, finds the cheapest and,
// between equal costs, the one of smallest error; false when there is none.
bool fillHole(TriangleJudge& judge, const LatticePoint* corner, int n, std::int64_t costLimit,
              Filling& filling);

}  // namespace morvane::mesh
