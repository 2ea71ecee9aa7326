#include <gtest/gtest.h>

#include <cmath>

#include "compiler/Quake1Estimate.h"

namespace morvane {
namespace {

// The compiler cuts a sloped top wider than 240 units along X or Y every 224; flat tops
// merge first, walls are no tops.
TEST(Quake1TopPieces, CountsTheSubdivisionOfSlopedTops) {
    const struct {
        MapVector a, b, c;
        std::int64_t pieces;
    } cases[] = {
        {{0, 0, 0}, {240, 0, 0}, {0, 240, 0}, 0},      // flat
        {{0, 0, 0}, {240, 0, 8}, {0, 240, 0}, 1},      // 240 across: one piece
        {{0, 0, 0}, {241, 0, 8}, {0, 240, 0}, 2},      // one unit more along X
        {{0, 0, 0}, {464, 0, 8}, {0, 465, 0}, 2 * 3},  // 240 + 224 along X, one more along Y
        {{0, 0, 0}, {0, 0, 64}, {0, 640, 0}, 0},       // a wall
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quake1TopPieces(c.a, c.b, c.c), c.pieces)
            << c.b.x << " " << c.b.y << " " << c.c.x << " " << c.c.y;
    }
}

// The mean angle between tops that share an edge seen from above, times the edge's length,
// whichever way round their corners run; an edge with one top is not counted.
TEST(TopBend, MeanAngleBetweenNeighbouringTops) {
    TopBend plane;
    plane.addTop({0, 0, 0}, {64, 0, 0}, {0, 64, 0});
    plane.addTop({64, 0, 0}, {64, 64, 0}, {0, 64, 0});
    EXPECT_EQ(plane.mean(), 0);

    // A ridge along the diagonal: both halves rise 45 degrees toward it.
    TopBend ridge;
    ridge.addTop({0, 0, 0}, {64, 0, 64}, {0, 64, 64});
    ridge.addTop({64, 64, 0}, {0, 64, 64}, {64, 0, 64});
    // Between (-1, -1, 1) and (1, 1, 1), along the diagonal.
    const double expected = std::acos(-1.0 / 3.0) * std::hypot(64.0, 64.0);
    EXPECT_NEAR(ridge.mean(), expected, 1e-12);
}

}  // namespace
}  // namespace morvane
