// The dialog's read-out: the settings its fields and buttons give.
#include <gtest/gtest.h>

#include "SettingsControls.h"
#include "dialog/ControlValues.h"

namespace morvane {
namespace {

using testing::StoredControlValues;

// An empty field reads as 0 and so becomes 2 as well. The rule is no lower bound: -3 passes
// through unchanged, and refusing such a value is left to a later step.
TEST(ReadSettings, FieldsRuleRaisesOnlyZeroAndOne) {
    const struct {
        const char* text;
        std::int32_t fields;
    } cases[] = {{"", 2}, {"0", 2}, {"1", 2}, {"2", 2}, {"1000", 1000}, {"-3", -3}};
    for (const auto& c : cases) {
        // Made anew for each case, so no text is carried over from the one before.
        StoredControlValues controls;
        controls.text(NumberSetting::FieldsX) = c.text;
        controls.text(NumberSetting::FieldsY) = c.text;
        GenerationSettings settings;
        readSettings(controls, settings);
        EXPECT_EQ(settings.fieldsX, c.fields) << c.text;
        EXPECT_EQ(settings.fieldsY, c.fields) << c.text;
    }
}

// The texts show what the reading lets through: letters give 0, a leading blank is skipped, and -5
// is kept for Units Z. The 0 from letters stays 0 in Units X, since the rule that raises it to 2
// is for the Fields alone.
TEST(ReadSettings, TakesEveryFieldUncheckedAndLeavesThePreviewMode) {
    StoredControlValues controls;
    const std::pair<NumberSetting, const char*> texts[] = {
        {NumberSetting::UnitsX, "letters"}, {NumberSetting::UnitsY, "1000"},
        {NumberSetting::UnitsZ, "-5"},      {NumberSetting::FieldsX, "3"},
        {NumberSetting::FieldsY, "4"},      {NumberSetting::ZLow, " -64"},
        {NumberSetting::ZHigh, "64"}};
    for (const auto& [number, text] : texts) controls.text(number) = text;
    controls.setChecked(Toggle::Interpolate, false);
    GenerationSettings settings;
    // Set before the read and compared after it, since readSettings must leave the mode to
    // readPreviewMode.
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
    // Read a second time into the same settings, to show that the box is taken over in both
    // directions. The setting is a number, 0 or 1.
    controls.setChecked(Toggle::Interpolate, true);
    readSettings(controls, settings);
    EXPECT_EQ(settings.interpolate, 1);
}

// The buttons are tried in the order wireframe, triangle, quad, so with the first two both checked
// wireframe wins. Quad is also the fallback, which is why the third and fourth rows give the same
// mode.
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
        // All three are set in each case because a fresh set of controls already has one of them
        // checked, which would otherwise spoil the row with none.
        controls.setChecked(Toggle::WireframeMode, c.wireframe);
        controls.setChecked(Toggle::TriangleMode, c.triangle);
        controls.setChecked(Toggle::QuadMode, c.quad);
        GenerationSettings settings;
        readPreviewMode(controls, settings);
        EXPECT_EQ(settings.previewMode, c.mode);
    }
}

// A front end shows the defaults as they are: the grid rule leaves them, and exactly one
// preview-mode button starts checked, the one the settings start in.
TEST(InitialSettings, AreKeptByTheReadOutRules) {
    // Were a default 0 or 1, the first read-out would turn it into 2, and the settings would
    // change without the user touching a field.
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
    // Counted because the loop skips unchecked buttons: with none checked it would compare nothing
    // and pass.
    int checked = 0;
    for (const auto& m : modes) {
        if (!defaults.isChecked(m.button)) continue;
        ++checked;
        EXPECT_EQ(settings.previewMode, m.mode);
    }
    EXPECT_EQ(checked, 1) << "one preview mode starts checked";
}

}  // namespace
}  // namespace morvane
