// The dialog's words for settings its map cannot carry: one message per value at fault,
// in its fields' labels, as Generate and the budget line show them.
#include <gtest/gtest.h>

#include "TestImages.h"
#include "dialog/SettingsRangeMessage.h"

namespace morvane {
namespace {

TEST(SettingsRangeMessage, NamesTheFieldsAtFault) {
    // One zero byte per sample, 511 x 511 of them; the range check takes the image along with the
    // settings.
    const HeightfieldImage image =
        testing::loadedImage(511, 511, std::vector<std::uint8_t>(511 * 511, 0));
    // At two brushes per cell, 40000 x 40000 cells need 3,200,000,000 brushes, past the 32-bit
    // limit of 2,147,483,647, though the 1,600,000,000 cells themselves still fit. Equal Z values
    // leave a difference of 0, so that case can fail only through the heights themselves.
    const struct {
        void (*change)(GenerationSettings&);
        const char* fields;
    } cases[] = {
        {[](GenerationSettings& s) { s.fieldsX = s.fieldsY = 40000; }, "The brush count"},
        {[](GenerationSettings& s) { s.fieldsX = 5000000; }, "Fields X"},
        {[](GenerationSettings& s) { s.fieldsY = 5000000; }, "Fields Y"},
        {[](GenerationSettings& s) { s.unitsX = 1 << 30; }, "Fields X x Units X"},
        {[](GenerationSettings& s) { s.unitsY = INT32_MIN / 8; }, "Fields Y x Units Y"},
        {[](GenerationSettings& s) { s.zHigh = 10000000; }, "Z hi - Z low"},
        {[](GenerationSettings& s) { s.zLow = s.zHigh = -200000000; }, "Z hi or Z low"},
        {[](GenerationSettings& s) { s.unitsZ = INT32_MAX; }, "Units Z"},
    };
    for (const auto& c : cases) {
        // Fresh settings for each case keep one extreme value from causing the next case's
        // problem.
        GenerationSettings settings = initialSettings();
        c.change(settings);
        const std::optional<SettingsRangeProblem> problem = settingsRangeProblem(settings, image);
        // Ends the test when no problem is reported, as the optional is dereferenced next.
        ASSERT_TRUE(problem) << c.fields;
        EXPECT_EQ(settingsRangeMessage(*problem),
                  std::string("Settings out of range.\n\n") + c.fields +
                      " would leave the 32-bit range of map values.");
    }
}

}  // namespace
}  // namespace morvane
