// What a level uses of the compiler's limits, and which limit it comes closest to: the
// values the dialog's budget line words and the table both front ends show.
#include <gtest/gtest.h>

#include "PlannedLevels.h"
#include "TargaWriter.h"
#include "TestImages.h"
#include "plan/LevelBudget.h"
#include "model/NumberText.h"

namespace morvane {
namespace {

HeightfieldImage noiseImage() {
    const tools::Heightmap noise = tools::makeNoise(64, 64, 7);
    return testing::loadedImage(noise.width, noise.height, noise.pixels);
}

Level noiseLevel(const HeightfieldImage& image, std::int32_t cells, const LevelOptions& options) {
    GenerationSettings s = initialSettings();
    s.fieldsX = s.fieldsY = cells;
    s.zHigh = 200;
    return testing::plannedLevel(image, s, options);
}

TEST(LevelBudget, TheTightestLimitIsTheLargestShareOfItsCap) {
    const HeightfieldImage image = noiseImage();
    LevelOptions gameReady;
    gameReady.seal = gameReady.detail = gameReady.center = true;
    const struct {
        std::int32_t cells;
        LevelOptions options;
        CompilerLimit tightest;
    } cases[] = {
        // Small: the corner furthest out comes closest, at 640 of 4,096 units (the texture
        // name "t" is no matter of size, and a longer one would be left out too).
        {10, {}, CompilerLimit::Coordinates},
        // Sealed sloped cells: the tree's leaf brushes, estimated from the sides, fill up
        // before the sides themselves and long before the brushes.
        {40, gameReady, CompilerLimit::LeafBrushes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        const Level level = noiseLevel(image, c.cells, c.options);
        const std::optional<LimitUse> tightest = tightestLimit(level);
        ASSERT_TRUE(tightest.has_value());
        EXPECT_EQ(tightest->limit, c.tightest);
        EXPECT_DOUBLE_EQ(tightest->share, double(tightest->used) / double(tightest->cap));
        for (const LimitUse& use : limitUses(level)) {
            if (use.limit != CompilerLimit::TextureName) {
                EXPECT_LE(use.share, tightest->share);
            }
        }
    }
    EXPECT_EQ(tightestLimit(noiseLevel(image, 10, {}))->used, 640);
}

// Past the brush limit the compiler reads no further: the sides, planes and the tree
// are not counted, and the budget leaves them out rather than call them small.
TEST(LevelBudget, CountsNotTakenAreLeftOut) {
    const HeightfieldImage image = noiseImage();
    const Level level = noiseLevel(image, 70, {});
    ASSERT_FALSE(level.compiles());
    for (const LimitUse& use : limitUses(level)) {
        EXPECT_NE(use.limit, CompilerLimit::BrushSides);
        EXPECT_NE(use.limit, CompilerLimit::Planes);
    }
    EXPECT_EQ(tightestLimit(level)->limit, CompilerLimit::Brushes);
    EXPECT_EQ(tightestLimit(level)->used, 9800);
    const std::string table = budgetTable(level);
    EXPECT_NE(table.find("\nThe compiler's tree: not estimated (too many brushes to count their "
                         "sides).\n"),
              std::string::npos)
        << table;
}

TEST(LevelBudget, NumbersAreGroupedAndEstimatesRoundedUp) {
    EXPECT_EQ(groupedNumber(0), "0");
    EXPECT_EQ(groupedNumber(65536), "65,536");
    EXPECT_EQ(groupedNumber(-1234567), "-1,234,567");
    EXPECT_EQ(estimatedNumber(17301), "about 17,400");
    EXPECT_EQ(estimatedNumber(17400), "about 17,400");
    EXPECT_EQ(decimalText(2.5), "2.5");
    EXPECT_EQ(decimalText(8), "8");
    EXPECT_EQ(decimalText(-0.0), "0");
}

}  // namespace
}  // namespace morvane
