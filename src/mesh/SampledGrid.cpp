#include "mesh/SampledGrid.h"

#include <algorithm>

#include "mesh/Parallel.h"
#include "model/VertexRowHeights.h"

namespace morvane::mesh {
namespace {

constexpr std::int32_t kRowsPerStep = 16;

}  // namespace

// Row by row, each pixel height found once per row instead of nine times per vertex, and
// bands of rows on several threads (each with row buffers of its own).
HeightGrid sampleHeightGrid(const HeightfieldImage& image, const GenerationSettings& settings) {
    HeightGrid grid;
    grid.cellsX = settings.fieldsX;
    grid.cellsY = settings.fieldsY;
    grid.heights.resize(static_cast<std::size_t>(grid.columns()) *
                        static_cast<std::size_t>(grid.rows()));
    const std::size_t bands = static_cast<std::size_t>(grid.rows() / kRowsPerStep) + 1;
    forEachInParallel(bands, [&](std::size_t band) {
        VertexRowHeights rows(image, settings);
        std::vector<std::int32_t> heights;
        const std::int32_t first = static_cast<std::int32_t>(band) * kRowsPerStep;
        for (std::int32_t y = first; y < std::min(first + kRowsPerStep, grid.rows()); ++y) {
            rows.row(y, 0, grid.columns(), heights);
            std::copy(heights.begin(), heights.end(), grid.heights.begin() + grid.index(0, y));
        }
    });
    return grid;
}

}  // namespace morvane::mesh
