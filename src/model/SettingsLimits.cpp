#include "model/SettingsLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace morvane {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();

bool fits(std::int64_t value) {
    return value >= kMin && value <= kMax;
}

// Coordinates are negated (y = -(j * unitsY)), so their magnitude must stay below 2^31.
bool fitsNegatable(std::int64_t value) {
    return std::llabs(value) <= kMax;
}

std::string problem(const char* what) {
    return std::string("Settings out of range.\n\n") + what +
           " would leave the 32-bit range of map values.";
}

std::string gridProblem(const GenerationSettings& s, const HeightfieldImage& image) {
    if (2 * std::int64_t{s.fieldsX} * s.fieldsY > kMax) return problem("The brush count");
    if ((std::int64_t{image.width} - 1) * s.fieldsX > kMax) return problem("Fields X");
    if ((std::int64_t{image.height} - 1) * s.fieldsY > kMax) return problem("Fields Y");
    if (!fitsNegatable(std::int64_t{s.fieldsX} * s.unitsX)) return problem("Fields X x Units X");
    if (!fitsNegatable(std::int64_t{s.fieldsY} * s.unitsY)) return problem("Fields Y x Units Y");
    return {};
}

std::string heightProblem(const GenerationSettings& s) {
    const std::int64_t span = std::int64_t{s.zHigh} - s.zLow;
    if (!fits(span * 255)) return problem("Z hi - Z low");
    // Smoothing sums sixteen weighted heights, each between zLow and zHigh.
    const std::int64_t lowest = std::min(s.zLow, s.zHigh);
    const std::int64_t highest = std::max(s.zLow, s.zHigh);
    if (!fits(16 * lowest) || !fits(16 * highest)) return problem("Z hi or Z low");
    if (!fits(lowest - s.unitsZ) || !fits(highest - s.unitsZ)) return problem("Units Z");
    return {};
}

}  // namespace

std::string settingsRangeProblem(const GenerationSettings& settings,
                                 const HeightfieldImage& image) {
    // Without cells nothing is sampled and no coordinate is formed.
    if (settings.fieldsX <= 0 || settings.fieldsY <= 0) return {};
    std::string grid = gridProblem(settings, image);
    return grid.empty() ? heightProblem(settings) : grid;
}

}  // namespace morvane
