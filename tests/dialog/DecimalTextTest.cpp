// The dialog's decimal fields: what their text reads as, the range each is held to, and
// where their arrows step.
#include <gtest/gtest.h>

#include "dialog/DecimalText.h"
#include "dialog/LevelChoices.h"

namespace morvane {
namespace {

TEST(DecimalText, ReadsTheNumberTheTextStartsWith) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2.5", 2.5},   {"  -3", -3}, {"2,5", 2.5}, {"8 units", 8}, {".5", 0.5},
        {"1.2.3", 1.2}, {"abc", 0},   {"", 0},      {"-", 0},       {"-.", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(parseDecimalText(c.text), c.value) << c.text;
}

TEST(DecimalText, FieldsHoldTheirValuesInRange) {
    EXPECT_EQ(readDecimalField(Setting::MaxError, "-3"), 0);
    EXPECT_EQ(readDecimalField(Setting::MaxError, "2.5"), 2.5);
    EXPECT_EQ(readDecimalField(Setting::SteepAngle, "95"), 90);
    EXPECT_EQ(readDecimalField(Setting::SunAzimuth, "400"), 360);
    EXPECT_EQ(readDecimalField(Setting::SunElevation, "x"), 0);
}

// A blank max error is none, the full grid; any other text a bound, 0 among them.
TEST(DecimalText, TheMaxErrorFieldReadsBlankAsNone) {
    const struct {
        const char* text;
        std::optional<double> bound;
    } cases[] = {{"", std::nullopt}, {" \t", std::nullopt}, {"0", 0}, {"2,5", 2.5},
                 {"x", 0},           {"12000", 9999}};
    for (const auto& c : cases) EXPECT_EQ(readMaxErrorField(c.text), c.bound) << c.text;
}

TEST(DecimalText, ArrowsStepToWholeUnits) {
    const struct {
        double value;
        int steps;
        double stepped;
    } cases[] = {{2.5, 1, 3}, {2.5, -1, 2}, {3, 1, 4}, {3, -1, 2}, {0.25, 3, 3}, {0, -1, -1}};
    for (const auto& c : cases) EXPECT_EQ(stepWholeUnits(c.value, c.steps), c.stepped);
}

}  // namespace
}  // namespace morvane
