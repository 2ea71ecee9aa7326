#include "model/Terrain.h"

#include <algorithm>
#include <limits>

#include "mesh/Parallel.h"
#include "mesh/TerrainSimplifier.h"
#include "model/VertexHeight.h"

namespace morvane {
namespace {

constexpr std::int32_t kRowsPerStep = 16;

}  // namespace

Terrain::Terrain(const HeightfieldImage& image, const GenerationSettings& settings)
    : image_(&image), settings_(settings) {}

// Row by row, each pixel height found once per row instead of nine times per vertex, and
// bands of rows on several threads (each with row buffers of its own).
void Terrain::sampleHeights(unsigned threads) {
    auto grid = std::make_shared<mesh::HeightGrid>();
    grid->cellsX = cellsX();
    grid->cellsY = cellsY();
    grid->heights.resize(static_cast<std::size_t>(grid->columns()) *
                         static_cast<std::size_t>(grid->rows()));
    const std::size_t bands = static_cast<std::size_t>(grid->rows() / kRowsPerStep) + 1;
    mesh::forEachInParallel(bands, threads, [&](std::size_t band) {
        VertexRowHeights rows(*image_, settings_);
        std::vector<std::int32_t> heights;
        const std::int32_t first = static_cast<std::int32_t>(band) * kRowsPerStep;
        for (std::int32_t y = first; y < std::min(first + kRowsPerStep, grid->rows()); ++y) {
            rows.row(y, 0, grid->columns(), heights);
            std::copy(heights.begin(), heights.end(), grid->heights.begin() + grid->index(0, y));
        }
    });
    grid_ = std::move(grid);
}

void Terrain::simplify(double maxError, unsigned threads, const std::atomic<bool>* cancel) {
    if (!grid_) sampleHeights(threads);
    auto simplified = std::make_shared<SimplifiedMesh>();
    simplified->mesh = mesh::simplifyTerrain(*grid_, maxError, {settings_.unitsX, settings_.unitsY},
                                             threads, cancel);
    simplified->maxError = maxError;
    simplified->largestError = mesh::largestError(*grid_, simplified->mesh);
    simplified_ = std::move(simplified);
}

mesh::TriangleMesh Terrain::triangles() const {
    return simplified_ ? simplified_->mesh : mesh::fullGridMesh(cellsX(), cellsY());
}

std::int64_t Terrain::floorZ() const {
    if (!lowest_) {
        if (grid_) {
            lowest_ = *std::min_element(grid_->heights.begin(), grid_->heights.end());
        } else {
            Rows rows(*this);
            std::vector<std::int32_t> heights;
            std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
            for (std::int32_t j = 0; j <= cellsY(); ++j) {
                rows.row(j, 0, cellsX() + 1, heights);
                lowest = std::min(lowest, *std::min_element(heights.begin(), heights.end()));
            }
            lowest_ = lowest;
        }
    }
    return std::int64_t{*lowest_} - settings_.unitsZ;
}

std::int32_t Terrain::height(std::int32_t x, std::int32_t y) const {
    return grid_ ? grid_->height(x, y) : vertexHeight(*image_, settings_, x, y);
}

Terrain::Rows::Rows(const Terrain& terrain)
    : grid_(terrain.grid_.get()), sampler_(*terrain.image_, terrain.settings_) {}

void Terrain::Rows::row(std::int32_t j, std::int32_t first, std::int32_t count,
                        std::vector<std::int32_t>& heights) {
    if (grid_ == nullptr) {
        sampler_.row(j, first, count, heights);
        return;
    }
    const auto from = grid_->heights.begin() + grid_->index(first, j);
    heights.assign(from, from + count);
}

}  // namespace morvane
