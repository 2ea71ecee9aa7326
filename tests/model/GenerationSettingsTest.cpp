#include <gtest/gtest.h>

#include <string>

#include "PlannedLevels.h"
#include "TargaWriter.h"
#include "TestImages.h"
#include "plan/LevelBudget.h"
#include "model/GenerationSettings.h"
#include "model/SettingsLimits.h"

namespace morvane {
namespace {

TEST(ParseControlInt, ReadsLikeTheDialogsEdits) {
    const struct {
        const char* text;
        std::int32_t value;
        bool plain;
    } cases[] = {
        {"", 0, false},
        {"abc", 0, false},
        {"0", 0, true},
        {"64", 64, true},
        {"-64", -64, true},
        {"  12", 12, true},
        {"12abc", 12, false},
        {"-", 0, false},
        {"2147483647", 2147483647, true},
        {"-2147483648", INT32_MIN, true},
        {"2147483648", 0, false},
        {"99999999999999", 0, false},
    };
    for (const auto& c : cases) {
        bool plain = true;
        EXPECT_EQ(parseControlInt(c.text, &plain), c.value) << '"' << c.text << '"';
        EXPECT_EQ(plain, c.plain) << '"' << c.text << '"';
    }
}

TEST(ReadSettings, FieldsRuleRaisesOnlyZeroAndOne) {
    const struct {
        const char* text;
        std::int32_t fields;
    } cases[] = {{"", 2}, {"0", 2}, {"1", 2}, {"2", 2}, {"1000", 1000}, {"-3", -3}};
    for (const auto& c : cases) {
        StoredControlValues controls;
        controls.text(NumberField::FieldsX) = c.text;
        controls.text(NumberField::FieldsY) = c.text;
        GenerationSettings settings;
        readSettings(controls, settings);
        EXPECT_EQ(settings.fieldsX, c.fields) << c.text;
        EXPECT_EQ(settings.fieldsY, c.fields) << c.text;
    }
}

TEST(ReadSettings, TakesEveryFieldUncheckedAndLeavesThePreviewMode) {
    StoredControlValues controls;
    const std::pair<NumberField, const char*> texts[] = {
        {NumberField::UnitsX, "letters"}, {NumberField::UnitsY, "1000"},
        {NumberField::UnitsZ, "-5"},      {NumberField::FieldsX, "3"},
        {NumberField::FieldsY, "4"},      {NumberField::ZLow, " -64"},
        {NumberField::ZHigh, "64"}};
    for (const auto& [field, text] : texts) controls.text(field) = text;
    controls.setChecked(Toggle::Interpolate, false);
    GenerationSettings settings;
    settings.previewMode = PreviewMode::HiddenQuad;
    readSettings(controls, settings);
    EXPECT_EQ(settings.unitsX, 0);
    EXPECT_EQ(settings.unitsY, 1000);
    EXPECT_EQ(settings.unitsZ, -5);
    EXPECT_EQ(settings.fieldsX, 3);
    EXPECT_EQ(settings.fieldsY, 4);
    EXPECT_EQ(settings.zLow, -64);
    EXPECT_EQ(settings.zHigh, 64);
    EXPECT_EQ(settings.interpolate, 0);
    EXPECT_EQ(settings.previewMode, PreviewMode::HiddenQuad);
    controls.setChecked(Toggle::Interpolate, true);
    readSettings(controls, settings);
    EXPECT_EQ(settings.interpolate, 1);
}

TEST(ReadPreviewMode, FirstCheckedButtonWinsAndNoneMeansQuad) {
    const struct {
        bool wireframe, triangle, quad;
        PreviewMode mode;
    } cases[] = {
        {true, false, false, PreviewMode::Wireframe},
        {false, true, false, PreviewMode::HiddenTriangle},
        {false, false, true, PreviewMode::HiddenQuad},
        {false, false, false, PreviewMode::HiddenQuad},
        {true, true, false, PreviewMode::Wireframe},
    };
    for (const auto& c : cases) {
        StoredControlValues controls;
        controls.setChecked(Toggle::WireframeMode, c.wireframe);
        controls.setChecked(Toggle::TriangleMode, c.triangle);
        controls.setChecked(Toggle::QuadMode, c.quad);
        GenerationSettings settings;
        readPreviewMode(controls, settings);
        EXPECT_EQ(settings.previewMode, c.mode);
    }
}

// What the defaults must do, not what they are: the values themselves are the dialog's
// (MainDialog.OpensWithItsInitialValues, Settings.DefaultsBringsBackTheSeedsValues) and
// the command line's without options, whose map is the dialog's after "Defaults"
// (LevelOptions.GenerateWritesTheCommandLinesMapFromAPng, its case "defaults").

// A front end shows the defaults as they are: the grid rule leaves them, and exactly one
// preview-mode button starts checked, the one the settings start in.
TEST(InitialSettings, AreKeptByTheReadOutRules) {
    const GenerationSettings settings = initialSettings();
    EXPECT_EQ(applyFieldsRule(settings.fieldsX), settings.fieldsX);
    EXPECT_EQ(applyFieldsRule(settings.fieldsY), settings.fieldsY);
    const StoredControlValues defaults;
    const struct {
        Toggle button;
        PreviewMode mode;
    } modes[] = {{Toggle::WireframeMode, PreviewMode::Wireframe},
                 {Toggle::TriangleMode, PreviewMode::HiddenTriangle},
                 {Toggle::QuadMode, PreviewMode::HiddenQuad}};
    int checked = 0;
    for (const auto& m : modes) {
        if (!defaults.isChecked(m.button)) continue;
        ++checked;
        EXPECT_EQ(settings.previewMode, m.mode);
    }
    EXPECT_EQ(checked, 1) << "one preview mode starts checked";
}

// The defaults keep every map value within 32 bits for the largest picture a front end
// reads (the command line's 16384 x 16384), and the level they make is one the compiler
// takes as it is: no limit broken, no brush it would refuse.
TEST(InitialSettings, MakeALevelTheCompilerTakes) {
    const GenerationSettings settings = initialSettings();
    HeightfieldImage largest;  // only its size counts
    largest.width = largest.height = 16384;
    EXPECT_EQ(settingsRangeProblem(settings, largest), "");

    const tools::Heightmap hills = tools::makeHills(64, 64);
    const HeightfieldImage image = testing::loadedImage(hills.width, hills.height, hills.pixels);
    ASSERT_EQ(settingsRangeProblem(settings, image), "");
    const Level level = testing::plannedLevel(image, settings, {}, kTextureNames[0]);
    ASSERT_TRUE(level.terrain.has_value()) << "the defaults give a grid with cells";
    EXPECT_TRUE(level.compiles()) << level.brushFaults.size() << " faulty brushes; "
                                  << budgetTable(level);
}

}  // namespace
}  // namespace morvane
