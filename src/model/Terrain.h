// The terrain of one run, and the only reader of the heightfield after its load: the
// full grid, whose vertex rows are sampled as a pass reaches them (only a few rows are
// ever held, so grids up to 16384 x 16384 cells stay small), or a simplified mesh over
// the grid's vertex heights, sampled once and kept. The writer, the limits count, the
// composition and the preview all read their heights from here.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mesh/HeightGrid.h"
#include "mesh/TriangleMesh.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "model/VertexRowHeights.h"

namespace morvane {

// A simplified terrain: one prism per triangle, its top on the triangle, its bottom on one
// flat floor that all of them share, `unitsZ` below the lowest vertex. One floor plane for
// every brush costs the compiler far fewer planes and sides than bottoms parallel to each
// top.
struct SimplifiedMesh {
    mesh::TriangleMesh mesh;
    double maxError = 0;      // the bound asked for, in map units
    double largestError = 0;  // the largest measured at any vertex
};

class Terrain {
  public:
    // The full grid of a loaded image, for settings that settingsRangeProblem() accepts
    // with cells each way. The image must outlive the terrain.
    Terrain(const HeightfieldImage& image, const GenerationSettings& settings);

    // The terrain as a mesh within maxError map units of every vertex height, meshed on up
    // to `threads` threads (the mesh is the same on any number). Every vertex height is
    // sampled at the first call and kept for the next, which --fit makes at other bounds.
    // A set `cancel` stops the meshing (mesh::Cancelled), the terrain left as it was.
    void simplify(double maxError, unsigned threads, const std::atomic<bool>* cancel = nullptr);

    // Samples every vertex height and keeps them, on up to `threads` threads (simplify()
    // does so itself); from then on they are read from memory.
    void sampleHeights(unsigned threads);
    // The kept heights; null until sampled.
    const mesh::HeightGrid* heights() const { return grid_.get(); }

    const GenerationSettings& settings() const { return settings_; }
    std::int32_t cellsX() const { return settings_.fieldsX; }
    std::int32_t cellsY() const { return settings_.fieldsY; }
    // Null for the full grid.
    const SimplifiedMesh* simplified() const { return simplified_.get(); }
    // The triangles of the terrain's tops in the map's order (the full grid's materialised:
    // for previews of grids that fit in memory).
    mesh::TriangleMesh triangles() const;

    // Reads vertex rows of the terrain, from the kept heights when they were sampled.
    class Rows {
      public:
        explicit Rows(const Terrain& terrain);
        // Heights of vertices (first, j) .. (first + count - 1, j) into `heights`.
        void row(std::int32_t j, std::int32_t first, std::int32_t count,
                 std::vector<std::int32_t>& heights);

      private:
        const mesh::HeightGrid* grid_;
        VertexRowHeights sampler_;
    };

    // One vertex's height, for the few lookups that do not go row by row.
    std::int32_t height(std::int32_t x, std::int32_t y) const;

    // The height of a floor `unitsZ` below the lowest vertex, before the level's shift:
    // where prisms that share one floor stand. Found at the first call (a pass over the
    // rows of a full grid) and kept.
    std::int64_t floorZ() const;

  private:
    const HeightfieldImage* image_;
    GenerationSettings settings_;
    std::shared_ptr<const mesh::HeightGrid> grid_;  // every vertex height, once sampled
    std::shared_ptr<const SimplifiedMesh> simplified_;
    mutable std::optional<std::int32_t> lowest_;  // the lowest vertex height, once found
};

}  // namespace morvane
