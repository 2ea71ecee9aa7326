// The map's arithmetic is signed 32-bit. Settings under which a coordinate, a height
// or one of its intermediate products would leave that range are refused up front.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

// Which value would leave the range, by how it is made.
enum class RangeProblemKind {
    BrushCount,      // 2 x fieldsX x fieldsY
    ColumnSampling,  // fieldsX x (image width - 1): where the last column samples the picture
    RowSampling,     // fieldsY x (image height - 1)
    GridWidth,       // fieldsX x unitsX, the grid's extent along X
    GridDepth,       // fieldsY x unitsY, negated for Y
    HeightSpan,      // (zHigh - zLow) x 255
    SmoothedHeight,  // 16 x zLow or 16 x zHigh: smoothing sums sixteen weighted heights
    BrushBottom,     // zLow - unitsZ or zHigh - unitsZ
};

struct SettingsRangeProblem {
    RangeProblemKind kind;
    std::vector<NumberSetting> settings;  // the value's terms, in the order above
    std::int64_t value = 0;               // the value out of range
};

// Nothing when every value the map writer and the samplers compute fits in 32 bits for
// this image; otherwise the first value that does not, in the order of the kinds.
std::optional<SettingsRangeProblem> settingsRangeProblem(const GenerationSettings& settings,
                                                         const HeightfieldImage& image);

}  // namespace morvane
