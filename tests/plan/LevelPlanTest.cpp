// What no error bound changes is found before the terrain is sampled: a fit or a strict
// --max-error run past the coordinates or the names is refused with the very bounds and
// breaches the composed level has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestImages.h"
#include "level/LevelCount.h"
#include "plan/LevelBudget.h"
#include "plan/LevelPlan.h"

namespace morvane {
namespace {

using testing::loadedImage;

HeightfieldImage bumpyImage() {
    std::vector<std::uint8_t> pixels(9 * 7);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t((i * 37) % 251);
    return loadedImage(9, 7, pixels);
}

std::vector<LimitBreach> settledBreaches(const Level& level) {
    std::vector<LimitBreach> breaches;
    for (const LimitBreach& b : level.breaches) {
        if (b.limit == CompilerLimit::Coordinates || b.limit == CompilerLimit::TextureName) {
            breaches.push_back(b);
        }
    }
    return breaches;
}

bool sameBreaches(const std::vector<LimitBreach>& a, const std::vector<LimitBreach>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& l, const auto& r) {
        return l.limit == r.limit && l.found == r.found && l.cap == r.cap;
    });
}

TEST(LevelPlan, WhatNoBoundChangesIsRefusedWithTheComposedLevelsBounds) {
    const HeightfieldImage image = bumpyImage();
    const std::string longName(40, 'n');
    const struct {
        const char* name;
        int cellsX, cellsY, unitsX, unitsY, unitsZ;
        LevelOptions options;
        std::string texture;
        Target target;
    } cases[] = {
        {"sealed, centred", 140, 20, 64, 64, 8, {true, true, true}, "t", Target::Quake2},
        {"open, offset",
         20,
         70,
         64,
         64,
         16,
         {false, false, false, 0, 5000, -30},
         "t",
         Target::Quake2},
        {"both axes mirrored", 70, 70, -64, -64, 8, {true, true, false}, "t", Target::Quake2},
        {"Quake 1, lamps", 140, 8, 64, 64, 8, {true, true, true}, "g", Target::Quake1},
        {"a name too long", 4, 4, 64, 64, 8, {true, true, true}, longName, Target::Quake2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRequest request = levelRequest(initialSettings(), c.texture, c.options);
        request.settings.fieldsX = c.cellsX;
        request.settings.fieldsY = c.cellsY;
        request.settings.unitsX = c.unitsX;
        request.settings.unitsY = c.unitsY;
        request.settings.unitsZ = c.unitsZ;
        request.settings.zHigh = 300;
        request.target = c.target;
        if (c.target == Target::Quake1) request.options.light.lamps = true;
        const PlanResult full = planLevel(image, request);
        ASSERT_TRUE(full.level);
        ASSERT_FALSE(settledBreaches(*full.level).empty());

        request.simplification = Simplification::Fit;
        const PlanResult fit = planLevel(image, request);
        ASSERT_TRUE(fit.problem && fit.problem->attempt);
        const Level& attempt = *fit.problem->attempt;
        EXPECT_EQ(fit.problem->boundTried, 0);
        ASSERT_FALSE(attempt.terrain->heights()) << "sampled before refusing";
        const BrushExtent composed = levelBounds(full.level->composition);
        const BrushExtent settled = levelBounds(attempt.composition);
        for (const auto corner : {&BrushExtent::lowest, &BrushExtent::highest}) {
            EXPECT_EQ((settled.*corner).x, (composed.*corner).x);
            EXPECT_EQ((settled.*corner).y, (composed.*corner).y);
            EXPECT_EQ((settled.*corner).z, (composed.*corner).z);
        }
        EXPECT_TRUE(sameBreaches(attempt.breaches, settledBreaches(*full.level)));
        // The budget tells no count of the hull alone as the level's.
        const std::string table = budgetTable(attempt);
        EXPECT_NE(table.find(": refused before the terrain was counted; X "), std::string::npos)
            << table;
        EXPECT_EQ(table.find("brushes"), std::string::npos) << table;

        request.simplification = Simplification::WithinMaxError;
        request.maxError = 4;
        request.refusesBroken = true;
        const PlanResult strict = planLevel(image, request);
        ASSERT_TRUE(strict.level);
        EXPECT_FALSE(strict.level->terrain->simplified());
        EXPECT_TRUE(sameBreaches(strict.level->breaches, settledBreaches(*full.level)));
    }
}

}  // namespace
// The compiler's refusal is its own line, without the stars that frame it, and for a
// banner the line after it.
TEST(CompilerLog, TheRefusalIsTheCompilersLineUnframed) {
    const CompilerLog& quake2 = gameProfile(Game::Quake2).log;
    EXPECT_EQ(refusalLine("2 entities\n**** leaked ****\nwrote level\n", quake2), "leaked");
    EXPECT_EQ(refusalLine("2 entities\n1824 brushes\n", quake2), "");
}

}  // namespace morvane
