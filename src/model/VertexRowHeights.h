// The heights of whole vertex rows, for the passes that visit every vertex once (the
// map writer, the level's extent). Equal to vertexHeight at every vertex, but each
// pixel height is computed once per row rather than nine times over.
// Construct for a loaded image and accepted settings, then ask for rows in any order.
#pragma once

#include <cstdint>
#include <vector>

#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

class VertexRowHeights {
  public:
    VertexRowHeights(const HeightfieldImage& image, const GenerationSettings& settings);

    // Heights of vertices (first, j) .. (first + count - 1, j) into `heights`.
    void row(std::int32_t j, std::int32_t first, std::int32_t count,
             std::vector<std::int32_t>& heights);

  private:
    // Pixel heights of grid row `i` (clamped as smoothing clamps it) at the columns
    // first - 1 .. first + count, clamped likewise.
    const std::vector<std::int32_t>& pixelRow(std::int32_t i, std::int32_t first,
                                              std::int32_t count, int slot);

    const HeightfieldImage& image_;
    const GenerationSettings& settings_;
    std::vector<std::int32_t> pixels_[3];
};

}  // namespace morvane
