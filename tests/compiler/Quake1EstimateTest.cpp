#include <gtest/gtest.h>

#include <cmath>

#include "compiler/Quake1Estimate.h"

namespace morvane {
namespace {

// The compiler cuts a top wider than 240 units every 224 from its low end, first along X,
// then each strip along Y over the part of the top the strip holds.
TEST(Quake1TopPieces, CountsTheStripsATopIsCutInto) {
    const struct {
        MapVector a, b, c;
        std::int64_t pieces;
    } cases[] = {
        {{0, 0, 0}, {240, 0, 0}, {0, 240, 0}, 1},  // 240 across: one piece, level or not
        {{0, 0, 0}, {241, 0, 8}, {0, 240, 0}, 2},  // one unit more along X
        {{0, 0, 0}, {240, 0, 8}, {0, 241, 0}, 2},  // along Y
        // 240 + 224 along X: the first strip holds all 465 along Y (three pieces), the
        // second only the triangle's narrow end, 240 units (two), not the box's six.
        {{0, 0, 0}, {464, 0, 8}, {0, 465, 0}, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quake1TopPieces(c.a, c.b, c.c), c.pieces)
            << c.b.x << " " << c.b.y << " " << c.c.x << " " << c.c.y;
    }
}

// Two tops of one plane merge into one group, cut into the pieces of their bounds; the bend
// is the angle between neighbouring tops; a corner above or below all its neighbours is an
// extreme; an edge along neither axis nor a diagonal is counted a third of a top.
TEST(Quake1Terrain, MeasuresPlanesBendsAndExtremes) {
    Quake1Terrain plane;
    plane.addTop({0, 0, 0}, {640, 0, 0}, {0, 640, 0});
    plane.addTop({640, 0, 0}, {640, 640, 0}, {0, 640, 0});
    const Quake1Terrain::Measures flat = plane.measures();
    EXPECT_EQ(flat.tops, 2);
    EXPECT_EQ(flat.planes, 1);
    EXPECT_EQ(flat.mergedPieces, 3 * 3);  // 640 across: 240 + 224 + 176
    EXPECT_GT(flat.pieces, flat.mergedPieces);
    EXPECT_EQ(flat.bend, 0);
    EXPECT_EQ(flat.extremes, 0);
    EXPECT_EQ(flat.unaligned, 0);  // edges along X, Y and the diagonal

    // Along the diagonal, both halves rise 45 degrees toward it.
    const double angle = std::acos(-1.0 / 3.0);  // between (-1, -1, 1) and (1, 1, 1)
    Quake1Terrain crest;
    crest.addTop({0, 0, 0}, {64, 0, 64}, {0, 64, 64});
    crest.addTop({64, 64, 0}, {0, 64, 64}, {64, 0, 64});
    const Quake1Terrain::Measures up = crest.measures();
    EXPECT_EQ(up.planes, 2);
    EXPECT_NEAR(up.bend, angle, 1e-12);
    EXPECT_EQ(up.extremes, 2);  // the low corners, each below both of its neighbours

    // A simplified mesh's long edge, 128 across and 64 up the grid, follows no axis.
    Quake1Terrain skew;
    skew.addTop({0, 0, 0}, {128, 64, 8}, {0, 64, 0});
    EXPECT_NEAR(skew.measures().unaligned, 1.0 / 3, 1e-12);

    // The multiples of 1,024 a top crosses, where the tree mid-splits large nodes: across
    // x = 1024, and z = 0 and 1024 (below zero too).
    Quake1Terrain tall;
    tall.addTop({1000, 0, -10}, {1100, 0, 1030}, {1000, 100, 0});
    EXPECT_EQ(tall.measures().borders, 1);
    EXPECT_EQ(tall.measures().heightBorders, 2);
}

}  // namespace
}  // namespace morvane
