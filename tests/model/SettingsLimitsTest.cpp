#include <gtest/gtest.h>

#include "TestImages.h"
#include "model/SettingsLimits.h"

namespace morvane {
namespace {

TEST(SettingsRangeProblem, RefusesOnlyWhatLeavesThirtyTwoBits) {
    const HeightfieldImage image =
        testing::loadedImage(511, 511, std::vector<std::uint8_t>(511 * 511, 0));
    const struct {
        const char* name;
        void (*change)(GenerationSettings&);
        bool refused;
    } cases[] = {
        {"defaults", [](GenerationSettings&) {}, false},
        {"negative and zero units",
         [](GenerationSettings& s) {
             s.unitsX = -64;
             s.unitsY = 0;
             s.unitsZ = -8;
         },
         false},
        {"reversed heights",
         [](GenerationSettings& s) {
             s.zLow = 500;
             s.zHigh = -500;
         },
         false},
        {"no cells",
         [](GenerationSettings& s) {
             s.fieldsX = -5;
             s.unitsX = INT32_MAX;
         },
         false},
        {"largest coordinate that fits",
         [](GenerationSettings& s) {
             s.fieldsX = 1;
             s.unitsX = INT32_MAX;
         },
         false},
        {"coordinate too far",
         [](GenerationSettings& s) {
             s.fieldsX = 2;
             s.unitsX = 1 << 30;
         },
         true},
        {"negated y too far",
         [](GenerationSettings& s) {
             s.fieldsY = 2;
             s.unitsY = INT32_MIN / 2;
         },
         true},
        {"pixel column product",
         [](GenerationSettings& s) {
             s.fieldsX = 5000000;
             s.fieldsY = 2;
             s.unitsX = 1;
         },
         true},
        {"brush numbers",
         [](GenerationSettings& s) {
             s.fieldsX = 40000;
             s.fieldsY = 40000;
             s.unitsX = s.unitsY = 1;
         },
         true},
        {"height span",
         [](GenerationSettings& s) {
             s.zLow = -10000000;
             s.zHigh = 10000000;
         },
         true},
        {"smoothing sum", [](GenerationSettings& s) { s.zLow = s.zHigh = 200000000; }, true},
        {"slab bottom",
         [](GenerationSettings& s) {
             s.zLow = s.zHigh = -100000000;
             s.unitsZ = INT32_MAX;
         },
         true},
    };
    for (const auto& c : cases) {
        GenerationSettings settings = initialSettings();
        c.change(settings);
        const std::string problem = settingsRangeProblem(settings, image);
        EXPECT_EQ(!problem.empty(), c.refused) << c.name << ": " << problem;
        if (c.refused) {
            EXPECT_EQ(problem.rfind("Settings out of range.", 0), 0u);
        }
    }
}

}  // namespace
}  // namespace morvane
