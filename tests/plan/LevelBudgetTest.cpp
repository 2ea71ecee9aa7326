// What a level uses of the compiler's limits, and which limit it comes closest to: the
// values the dialog's budget line words and the table both front ends show.
#include <gtest/gtest.h>

#include "PlannedLevels.h"
#include "TargaWriter.h"
#include "TestImages.h"
#include "model/NumberText.h"
#include "plan/LevelBudget.h"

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
        for (const LimitUse& use : limitUses(level)) {
            if (use.limit != CompilerLimit::TextureName) {
                EXPECT_LE(use.share, tightest->share);
            }
        }
    }
    EXPECT_EQ(tightestLimit(noiseLevel(image, 10, {}))->used, 640);
}

// The share is what the budget line shows as a percentage: a count at its limit is 100%
// and within it, one past it is over 100% and a limit the level breaks; the tightest
// limit is then the broken one.
TEST(LevelBudget, ACountAtItsLimitIsWithinItAndOnePastItBreaksIt) {
    const HeightfieldImage image = noiseImage();
    const std::int64_t brushCap = targetProfile(Target::Quake2)[CompilerLimit::Brushes].value;
    const auto brushUse = [](const Level& level) {
        for (const LimitUse& use : limitUses(level)) {
            if (use.limit == CompilerLimit::Brushes) return use;
        }
        ADD_FAILURE() << "no use of the brush limit";
        return LimitUse{};
    };
    const auto breaks = [](const Level& level, CompilerLimit limit) {
        for (const LimitBreach& breach : level.breaches) {
            if (breach.limit == limit) return true;
        }
        return false;
    };
    // Two prisms per cell of 32 units: 64 x 64 cells are the 8,192 brushes the compiler
    // takes, within the world's bounds.
    GenerationSettings s = initialSettings();
    s.fieldsX = s.fieldsY = 64;
    s.unitsX = s.unitsY = 32;
    s.zHigh = 200;
    const Level atTheLimit = testing::plannedLevel(image, s);
    ASSERT_EQ(brushUse(atTheLimit).used, brushCap);
    EXPECT_EQ(brushUse(atTheLimit).share, 1.0);
    EXPECT_FALSE(breaks(atTheLimit, CompilerLimit::Brushes));

    s.fieldsY = 65;
    const Level past = testing::plannedLevel(image, s);
    ASSERT_EQ(brushUse(past).used, brushCap + 128);
    EXPECT_GT(brushUse(past).share, 1.0);
    EXPECT_TRUE(breaks(past, CompilerLimit::Brushes));
    EXPECT_FALSE(past.compiles());
    EXPECT_EQ(tightestLimit(past)->limit, CompilerLimit::Brushes);
    // Every share over 100% is a limit the level breaks, at the limit or past it.
    for (const Level* level : {&atTheLimit, &past}) {
        for (const LimitUse& use : limitUses(*level)) {
            if (use.share > 1.0) EXPECT_TRUE(breaks(*level, use.limit)) << int(use.limit);
        }
    }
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

// What bound a fit is the limit broken the most half a unit finer; the terrain is
// flattened for its area only where that limit grows with the area and over 5% is lost.
TEST(LevelBudget, AFitIsBoundByTheLimitBrokenTheMostFiner) {
    const LimitBreach sides{CompilerLimit::BrushSides, 66000, false, 65536};
    const LimitBreach light{CompilerLimit::LightData, 2200000, false, 2097152, true};
    const struct {
        const char* name;
        double maxError;
        std::vector<LimitBreach> finer;
        std::optional<CompilerLimit> binding;
        double loss;
        bool flattened;
    } cases[] = {
        {"light data the most", 60, {sides, light}, CompilerLimit::LightData, 0.06, true},
        {"sides the most",
         60,
         {{CompilerLimit::BrushSides, 70000, false, 65536}, light},
         CompilerLimit::BrushSides,
         0.06,
         false},
        {"5% lost", 50, {light}, CompilerLimit::LightData, 0.05, false},
        {"past the range", 2000, {light}, CompilerLimit::LightData, 1, true},
        {"steep tops alone", 60, {}, std::nullopt, 0.06, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FitOutcome fit;
        fit.maxError = c.maxError;
        fit.finerBound = c.maxError - 0.5;
        fit.finerBreaches = c.finer;
        fit.lowest = -200;
        fit.highest = 800;
        EXPECT_EQ(fitBindingLimit(fit), c.binding);
        EXPECT_DOUBLE_EQ(fitHeightLoss(fit), c.loss);
        EXPECT_EQ(fitFlattensForArea(fit), c.flattened);
    }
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
