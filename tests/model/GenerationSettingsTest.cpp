#include <gtest/gtest.h>

#include <string>

#include "PlannedLevels.h"
#include "TargaWriter.h"
#include "TestImages.h"
#include "plan/LevelBudget.h"
#include "model/GenerationSettings.h"
#include "model/SettingsRange.h"

namespace morvane {
namespace {

// Each number lands in its own member, the grid counts by the fields rule, and nothing else
// changes.
TEST(SetEnteredNumber, RaisesOnlyGridCountsOfZeroAndOne) {
    using S = GenerationSettings;
    const struct {
        NumberSetting number;
        std::int32_t S::*member;
        std::int32_t entered;
        std::int32_t value;
    } cases[] = {
        {NumberSetting::FieldsX, &S::fieldsX, 0, 2},
        {NumberSetting::FieldsY, &S::fieldsY, 1, 2},
        {NumberSetting::FieldsX, &S::fieldsX, -3, -3},
        {NumberSetting::FieldsY, &S::fieldsY, 999, 999},
        {NumberSetting::UnitsX, &S::unitsX, 0, 0},
        {NumberSetting::UnitsY, &S::unitsY, 1, 1},
        {NumberSetting::UnitsZ, &S::unitsZ, 1, 1},
        {NumberSetting::ZLow, &S::zLow, -1, -1},
        {NumberSetting::ZHigh, &S::zHigh, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.number));
        S settings = initialSettings();
        setEnteredNumber(settings, c.number, c.entered);
        EXPECT_EQ(settings.*c.member, c.value);
        EXPECT_EQ(numberOf(settings, c.number), c.value);
        settings.*c.member = defaultValue(c.number);
        EXPECT_EQ(settings, initialSettings());
    }
}

// What the defaults must do, not what they are: the values themselves are the dialog's
// (MainDialog.OpensWithItsInitialValues, Settings.DefaultsBringsBackTheSeedsValues) and
// the command line's without options, whose map is the dialog's after "Defaults"
// (LevelOptions.GenerateWritesTheCommandLinesMapFromAPng, its case "defaults").

// The defaults keep every map value within 32 bits for the largest picture a front end
// reads (the command line's 16384 x 16384), and the level they make is one the compiler
// takes as it is: no limit broken, no brush it would refuse.
TEST(InitialSettings, MakeALevelTheCompilerTakes) {
    const GenerationSettings settings = initialSettings();
    HeightfieldImage largest;  // only its size counts
    largest.width = largest.height = 16384;
    EXPECT_FALSE(settingsRangeProblem(settings, largest));

    const tools::Heightmap hills = tools::makeHills(64, 64);
    const HeightfieldImage image = testing::loadedImage(hills.width, hills.height, hills.pixels);
    ASSERT_FALSE(settingsRangeProblem(settings, image));
    const Level level = testing::plannedLevel(image, settings, {}, kTextureNames[0]);
    ASSERT_TRUE(level.terrain.has_value()) << "the defaults give a grid with cells";
    EXPECT_TRUE(level.compiles()) << level.brushFaults.size() << " faulty brushes; "
                                  << budgetTable(level);
}

}  // namespace
}  // namespace morvane
