#include <gtest/gtest.h>

#include <string>

#include "model/GenerationSettings.h"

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

TEST(InitialSettings, AreTheDefaultsEveryFrontEndOpensWith) {
    const GenerationSettings settings = initialSettings();
    EXPECT_EQ(settings.fieldsX, 10);
    EXPECT_EQ(settings.fieldsY, 10);
    EXPECT_EQ(settings.unitsX, 64);
    EXPECT_EQ(settings.unitsY, 64);
    EXPECT_EQ(settings.unitsZ, 8);
    EXPECT_EQ(settings.zLow, -64);
    EXPECT_EQ(settings.zHigh, 64);
    EXPECT_EQ(settings.interpolate, 1);
    EXPECT_EQ(settings.previewMode, PreviewMode::Wireframe);
}

}  // namespace
}  // namespace morvane
