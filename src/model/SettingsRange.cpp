/*
 * Recomputes the products and differences the map needs in 64 bits and reports the first that 32
 * bits cannot hold. The grid's counts and extents are tested before the heights, and each test
 * returns at once with the kind, the settings involved and the value. An empty result means that
 * all of them passed.
 */
#include "model/SettingsRange.h"

#include <cstdlib>
#include <limits>

namespace morvane {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();

using Problem = std::optional<SettingsRangeProblem>;
using Kind = RangeProblemKind;
using N = NumberSetting;

bool fits(std::int64_t value) {
    return value >= kMin && value <= kMax;
}

// Coordinates are negated (y = -(j * unitsY)), so their magnitude must stay below 2^31.
bool fitsNegatable(std::int64_t value) {
    // Stricter than fits() by one value: -2147483648 is refused because its negation has no 32-bit
    // form.
    return std::llabs(value) <= kMax;
}

Problem gridProblem(const GenerationSettings& s, const HeightfieldImage& image) {
    // Widening the first factor makes the whole product 64-bit. 32768 x 32768 cells give
    // 2147483648, one more than the limit.
    const std::int64_t brushes = 2 * std::int64_t{s.fieldsX} * s.fieldsY;
    if (brushes > kMax) return {{Kind::BrushCount, {N::FieldsX, N::FieldsY}, brushes}};
    const std::int64_t column = std::int64_t{s.fieldsX} * (image.width - 1);
    if (column > kMax) return {{Kind::ColumnSampling, {N::FieldsX}, column}};
    const std::int64_t row = std::int64_t{s.fieldsY} * (image.height - 1);
    if (row > kMax) return {{Kind::RowSampling, {N::FieldsY}, row}};
    const std::int64_t width = std::int64_t{s.fieldsX} * s.unitsX;
    if (!fitsNegatable(width)) return {{Kind::GridWidth, {N::FieldsX, N::UnitsX}, width}};
    const std::int64_t depth = std::int64_t{s.fieldsY} * s.unitsY;
    if (!fitsNegatable(depth)) return {{Kind::GridDepth, {N::FieldsY, N::UnitsY}, depth}};
    return std::nullopt;
}

Problem heightProblem(const GenerationSettings& s) {
    // With zLow 0, a zHigh of 8421504 gives 2147483520 and passes; 8421505 gives 2147483775 and is
    // refused.
    const std::int64_t span = (std::int64_t{s.zHigh} - s.zLow) * 255;
    if (!fits(span)) return {{Kind::HeightSpan, {N::ZHigh, N::ZLow}, span}};
    // Every height lies between zLow and zHigh, so the two ends bound every sum and bottom.
    for (const N end : {N::ZLow, N::ZHigh}) {
        const std::int64_t sum = 16 * std::int64_t{numberOf(s, end)};
        if (!fits(sum)) return {{Kind::SmoothedHeight, {end}, sum}};
    }
    // A second loop, so that both ends pass the smoothing test before either bottom is tested,
    // which keeps the order of the kinds.
    for (const N end : {N::ZLow, N::ZHigh}) {
        const std::int64_t bottom = std::int64_t{numberOf(s, end)} - s.unitsZ;
        if (!fits(bottom)) return {{Kind::BrushBottom, {end, N::UnitsZ}, bottom}};
    }
    return std::nullopt;
}

}  // namespace

std::optional<SettingsRangeProblem> settingsRangeProblem(const GenerationSettings& settings,
                                                         const HeightfieldImage& image) {
    // Without cells nothing is sampled and no coordinate is formed.
    if (settings.fieldsX <= 0 || settings.fieldsY <= 0) return std::nullopt;
    if (Problem grid = gridProblem(settings, image)) return grid;
    return heightProblem(settings);
}

}  // namespace morvane
