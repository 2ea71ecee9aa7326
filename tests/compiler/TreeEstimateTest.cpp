// What the tree estimate counts of the tops before it weighs them: the groups the compiler
// merges into one face and the faces its blocks and subdivision cut them into.
#include <gtest/gtest.h>

#include "compiler/TreeEstimate.h"

namespace morvane {
namespace {

// A grid of cells, each two tops, heights from `height(x, y)` at the grid's vertices.
template <typename Height>
TreeInputs gridOf(int cells, std::int32_t unit, std::int32_t origin, Height height) {
    TopFaces tops(1024);
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            const auto at = [&](int x, int y) {
                return MapVector{origin + x * unit, origin + y * unit, height(x, y)};
            };
            tops.addTop(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            tops.addTop(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return tops.inputs();
}

// 30 x 30 cells of 64 units, centred: the compiler draws 100 faces of the flat ground, 25 in
// each of the four blocks it reaches into (960 units each way, cut every 224 from the low
// end), as compiled by q2tools (tests/q2's table, flat).
TEST(TopFaces, FlatGroundIsOneGroupCutAtTheBlocksAndTheSubdivision) {
    const TreeInputs flat = gridOf(30, 64, -960, [](int, int) { return 0; });
    EXPECT_EQ(flat.tops, 1800);
    EXPECT_EQ(flat.joined, 1);
    EXPECT_EQ(flat.wide, 1);
    EXPECT_EQ(flat.pieces, 100);
    EXPECT_EQ(flat.blocks, 4);
    EXPECT_EQ(flat.gentleEdges, 0);
}

// A ramp is one plane too; a fold down its middle makes two groups, and the tops on either
// side of the fold share their edges at an angle.
TEST(TopFaces, AFoldSplitsTheGroups) {
    const TreeInputs ramp = gridOf(8, 64, 0, [](int x, int) { return 8 * x; });
    EXPECT_EQ(ramp.joined, 1);
    const TreeInputs fold = gridOf(8, 64, 0, [](int x, int) { return x < 4 ? 8 * x : 64 - 8 * x; });
    EXPECT_EQ(fold.joined, 2);
    EXPECT_GT(fold.gentleEdges, 0);
}

// Cells whose corners lie on no common plane stay a group each, one piece each.
TEST(TopFaces, RoughCellsAreAGroupEach) {
    const int heights[5][5] = {{0, 91, 17, 250, 33},
                               {140, 5, 199, 62, 118},
                               {77, 231, 12, 170, 9},
                               {210, 48, 133, 3, 187},
                               {25, 160, 88, 241, 70}};
    const TreeInputs rough = gridOf(4, 64, 0, [&](int x, int y) { return heights[x][y]; });
    EXPECT_EQ(rough.joined, rough.tops);
    EXPECT_EQ(rough.pieces, rough.tops);
    EXPECT_GT(rough.gentleEdges, 0);
}

// Past any compiler's world a top is neither cut polygon by polygon nor joined, and the
// count ends.
TEST(TopFaces, TopsFarPastTheWorldAreCountedByTheirBoxes) {
    TopFaces tops(1024);
    tops.addTop({0, 0, 0}, {2000000000, 0, 0}, {0, 2000000000, 0});
    const TreeInputs far = tops.inputs();
    EXPECT_EQ(far.tops, 1);
    EXPECT_GT(far.pieces, 1e6);
}

}  // namespace
}  // namespace morvane
