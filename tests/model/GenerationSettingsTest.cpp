#include <gtest/gtest.h>

#include <string>

#include "model/GenerationSettings.h"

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
