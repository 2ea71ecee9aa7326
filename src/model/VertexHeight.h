// Heights of grid vertices, computed afresh at every call from a loaded image and the
// current settings. Callers pass 0 <= x <= fieldsX and 0 <= y <= fieldsY, sample only
// while both counts are positive, and check settingsRangeProblem() first.
#pragma once

#include <cstdint>

#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

// The height from the one pixel that vertex (x, y) falls on.
std::int32_t pixelHeight(const HeightfieldImage& image, const GenerationSettings& settings,
                         std::int32_t x, std::int32_t y);

// The height the map and the preview use: smoothed over 3 x 3 vertices when
// `interpolate` is set, else pixelHeight.
std::int32_t vertexHeight(const HeightfieldImage& image, const GenerationSettings& settings,
                          std::int32_t x, std::int32_t y);

// The least and greatest vertexHeight over every grid vertex.
struct HeightRange {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// Found from one vertex of each run of vertices that read the same pixels: a grid finer
// than its picture costs about the picture's size, not the grid's.
HeightRange vertexHeightRange(const HeightfieldImage& image, const GenerationSettings& settings);

}  // namespace morvane
