/*
 * Checks that settings are refused when a number worked out from them would leave 32 bits, and
 * that the report names the kind of problem, the settings behind it and the value reached. Each
 * case changes a fresh copy of the initial settings, keeping the other products small so that only
 * the intended one overflows.
 */
#include <gtest/gtest.h>

#include "TestImages.h"
#include "model/SettingsRange.h"

namespace morvane {
namespace {

using N = NumberSetting;
using Kind = RangeProblemKind;

TEST(SettingsRangeProblem, NamesTheFirstValueThatLeavesThirtyTwoBits) {
    // 511 samples a side make the sampling factor 510: 5000000 x 510 is 2550000000. One-byte
    // samples make the height factor 255.
    const HeightfieldImage image =
        testing::loadedImage(511, 511, std::vector<std::uint8_t>(511 * 511, 0));
    const struct {
        const char* name;
        void (*change)(GenerationSettings&);
        std::optional<Kind> kind;  // none: accepted
        // Compared as a list, so the order in which the settings are named counts too.
        std::vector<N> settings;
        std::int64_t value;
    } cases[] = {
        {"defaults", [](GenerationSettings&) {}, {}, {}, 0},
        {"negative and zero units",
         [](GenerationSettings& s) {
             s.unitsX = -64;
             s.unitsY = 0;
             s.unitsZ = -8;
         },
         {},
         {},
         0},
        {"reversed heights",
         [](GenerationSettings& s) {
             s.zLow = 500;
             s.zHigh = -500;
         },
         {},
         {},
         0},
        {"no cells",
         [](GenerationSettings& s) {
             // A negative count means no cells, so its product with INT32_MAX isn't held against
             // it.
             s.fieldsX = -5;
             s.unitsX = INT32_MAX;
         },
         {},
         {},
         0},
        {"largest coordinate that fits",
         [](GenerationSettings& s) {
             s.fieldsX = 1;
             s.unitsX = INT32_MAX;
         },
         {},
         {},
         0},
        {"coordinate too far",
         [](GenerationSettings& s) {
             // 2 x 2^30 is 2147483648, one past the limit.
             s.fieldsX = 2;
             s.unitsX = 1 << 30;
         },
         Kind::GridWidth,
         {N::FieldsX, N::UnitsX},
         2147483648},
        {"negated y too far",
         [](GenerationSettings& s) {
             // The product, -2147483648, still fits; its negation doesn't. The product is the
             // value reported.
             s.fieldsY = 2;
             s.unitsY = INT32_MIN / 2;
         },
         Kind::GridDepth,
         {N::FieldsY, N::UnitsY},
         -2147483648},
        {"pixel column product",
         [](GenerationSettings& s) {
             s.fieldsX = 5000000;
             s.fieldsY = 2;
             s.unitsX = 1;
         },
         Kind::ColumnSampling,
         {N::FieldsX},
         2550000000},
        {"pixel row product",
         [](GenerationSettings& s) {
             s.fieldsX = 2;
             s.fieldsY = 5000000;
             s.unitsY = 1;
         },
         Kind::RowSampling,
         {N::FieldsY},
         2550000000},
        {"brush numbers",
         [](GenerationSettings& s) {
             // Two brushes a cell: 40000 x 40000 x 2.
             s.fieldsX = 40000;
             s.fieldsY = 40000;
             s.unitsX = s.unitsY = 1;
         },
         Kind::BrushCount,
         {N::FieldsX, N::FieldsY},
         3200000000},
        {"height span",
         [](GenerationSettings& s) {
             // The span of 20000000 times the largest sample, 255.
             s.zLow = -10000000;
             s.zHigh = 10000000;
         },
         Kind::HeightSpan,
         {N::ZHigh, N::ZLow},
         5100000000},
        {"smoothing sum",
         [](GenerationSettings& s) { s.zLow = s.zHigh = 200000000; },
         Kind::SmoothedHeight,
         {N::ZLow},
         3200000000},
        {"smoothing sum of the high end alone",
         [](GenerationSettings& s) {
             // The weights of the smoothing add up to 16, and 16 x 134217728 is one too many. Only
             // the high end is named, as the low end fits.
             s.zLow = 134217727;  // 16 times that is 2147483632
             s.zHigh = 134217728;
         },
         Kind::SmoothedHeight,
         {N::ZHigh},
         2147483648},
        {"slab bottom",
         [](GenerationSettings& s) {
             // The bottom lies unitsZ below the height: -100000000 - 2147483647.
             s.zLow = s.zHigh = -100000000;
             s.unitsZ = INT32_MAX;
         },
         Kind::BrushBottom,
         {N::ZLow, N::UnitsZ},
         -2247483647},
        {"slab bottom above the range",
         [](GenerationSettings& s) {
             // A negative unitsZ raises the bottom instead: 8000000 + 2140000000. The height span,
             // 8000000 x 255 = 2040000000, still fits.
             s.zLow = 0;
             s.zHigh = 8000000;
             s.unitsZ = -2140000000;
         },
         Kind::BrushBottom,
         {N::ZHigh, N::UnitsZ},
         2148000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GenerationSettings settings = initialSettings();
        c.change(settings);
        const std::optional<SettingsRangeProblem> problem = settingsRangeProblem(settings, image);
        ASSERT_EQ(problem.has_value(), c.kind.has_value());
        // Accepted settings leave nothing to compare, and `problem` mustn't be dereferenced.
        if (!problem) continue;
        EXPECT_EQ(problem->kind, *c.kind);
        EXPECT_EQ(problem->settings, c.settings);
        EXPECT_EQ(problem->value, c.value);
    }
}

}  // namespace
}  // namespace morvane
