#include "mesh/SampledGrid.h"

#include "model/VertexHeight.h"

namespace morvane::mesh {

HeightGrid sampleHeightGrid(const HeightfieldImage& image, const GenerationSettings& settings) {
    HeightGrid grid;
    grid.cellsX = settings.fieldsX;
    grid.cellsY = settings.fieldsY;
    grid.heights.resize(static_cast<std::size_t>(grid.columns()) *
                        static_cast<std::size_t>(grid.rows()));
    for (std::int32_t y = 0; y <= grid.cellsY; ++y) {
        for (std::int32_t x = 0; x <= grid.cellsX; ++x) {
            grid.heights[grid.index(x, y)] = vertexHeight(image, settings, x, y);
        }
    }
    return grid;
}

}  // namespace morvane::mesh
