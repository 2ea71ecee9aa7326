#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/ControlIds.h"
#include "model/GenerationSettings.h"

namespace morvane {
namespace {

// Control values as a dialog would hold them: edit texts and checked buttons.
class FakeControls : public ControlValues {
  public:
    std::int32_t intValue(int id) const override {
        const auto it = texts.find(id);
        return it == texts.end() ? 0 : parseControlInt(it->second.c_str());
    }
    bool isChecked(int id) const override { return checked.count(id) > 0 && checked.at(id); }
    std::map<int, std::string> texts;
    std::map<int, bool> checked;
};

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
        FakeControls controls;
        controls.texts[IDC_FIELDS_X] = c.text;
        controls.texts[IDC_FIELDS_Y] = c.text;
        GenerationSettings settings;
        readSettings(controls, settings);
        EXPECT_EQ(settings.fieldsX, c.fields) << c.text;
        EXPECT_EQ(settings.fieldsY, c.fields) << c.text;
    }
}

TEST(ReadSettings, TakesEveryFieldUncheckedAndLeavesThePreviewMode) {
    FakeControls controls;
    controls.texts = {{IDC_UNITS_X, "letters"}, {IDC_UNITS_Y, "1000"}, {IDC_UNITS_Z, "-5"},
                      {IDC_FIELDS_X, "3"},      {IDC_FIELDS_Y, "4"},   {IDC_Z_LOW, " -64"},
                      {IDC_Z_HIGH, "64"}};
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
    controls.checked[IDC_INTERPOLATE] = true;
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
        FakeControls controls;
        controls.checked = {{IDC_MODE_WIREFRAME, c.wireframe},
                            {IDC_MODE_TRIANGLE, c.triangle},
                            {IDC_MODE_QUAD, c.quad}};
        GenerationSettings settings;
        readPreviewMode(controls, settings);
        EXPECT_EQ(settings.previewMode, c.mode);
    }
}

// Plays the dialog's initialisation: each up-down writes its position into its edit,
// so the last value given to a pair is what the edit shows.
TEST(InitialControls, ReadOutAfterOpeningGivesTheDefaults) {
    FakeControls controls;
    for (const ParameterControlInit& init : kParameterControlInits) {
        controls.texts[init.editId] = init.initialText;
        ASSERT_LE(init.rangeLow, init.position);
        ASSERT_LE(init.position, init.rangeHigh);
        controls.texts[init.editId] = std::to_string(init.position);
    }
    controls.checked[IDC_INTERPOLATE] = true;
    controls.checked[IDC_MODE_WIREFRAME] = true;
    GenerationSettings settings;
    readSettings(controls, settings);
    readPreviewMode(controls, settings);
    const GenerationSettings expected = initialSettings();
    EXPECT_EQ(settings.fieldsX, 10);
    EXPECT_EQ(settings.fieldsX, expected.fieldsX);
    EXPECT_EQ(settings.fieldsY, expected.fieldsY);
    EXPECT_EQ(settings.unitsX, expected.unitsX);
    EXPECT_EQ(settings.unitsY, expected.unitsY);
    EXPECT_EQ(settings.unitsZ, expected.unitsZ);
    EXPECT_EQ(settings.zLow, expected.zLow);
    EXPECT_EQ(settings.zHigh, expected.zHigh);
    EXPECT_EQ(settings.interpolate, expected.interpolate);
    EXPECT_EQ(settings.previewMode, expected.previewMode);
    EXPECT_STREQ(kParameterControlInits[3].initialText, "8");
}

}  // namespace
}  // namespace morvane
