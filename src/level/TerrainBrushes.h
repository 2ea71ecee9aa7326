// The terrain's brushes as the map holds them: the one place where the terrain (full grid
// or simplified mesh) and the level's shift become prisms, in the map's order. The writer,
// the limits count, the ground under the starts and lights, and the level's extent all
// take their brushes from here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/MapGeometry.h"
#include "model/Terrain.h"

namespace morvane {

// A prism by its corners' places in its batch's points: the top P0 P1 P2, clockwise seen
// from above, and the bottom Q0 Q1 Q2 below them (kPrismPlaneCorners lists its planes).
struct PrismCorners {
    std::uint32_t top[3];
    std::uint32_t bottom[3];
};

// A prism's six corners among `points` (a batch's, or those points formatted), the top
// then the bottom.
template <typename Point>
std::array<const Point*, 6> prismCorners(const std::vector<Point>& points,
                                         const PrismCorners& prism) {
    return {&points[prism.top[0]],    &points[prism.top[1]],    &points[prism.top[2]],
            &points[prism.bottom[0]], &points[prism.bottom[1]], &points[prism.bottom[2]]};
}

// Consecutive prisms and the points they name. Points outside [changedBegin, changedEnd)
// are those of the previous batch, at the same places: the full grid hands on a row of
// vertices from one row of cells to the next.
struct PrismBatch {
    const std::vector<MapVector>& points;
    std::size_t changedBegin, changedEnd;
    const std::vector<PrismCorners>& prisms;
    std::int64_t firstNumber;  // the number of prisms[0] among the terrain's brushes
    std::int32_t row;          // the row of cells the batch lies in (a mesh: its share of rows)
};

// Where the prisms' bottoms lie: each `unitsZ` below its top (a slab of even thickness),
// or all on one floor `unitsZ` below the lowest vertex. A simplified mesh always stands on
// the floor; so does a sealed level's grid, whose slabs would leave a space between them
// and the hull's floor that the compiler can find a way out of.
enum class PrismBottoms { Slab, Floor };

class TerrainBrushes {
  public:
    // Every coordinate of the shifted terrain must fit 32 bits (compositionProblem).
    TerrainBrushes(const Terrain& terrain, const MapVector& shift, PrismBottoms bottoms);

    std::int64_t count() const;
    const Terrain& terrain() const { return terrain_; }
    const MapVector& shift() const { return shift_; }
    PrismBottoms bottoms() const { return bottoms_; }

    // Hands every batch to `visit` in the map's order while it returns true; false when it
    // stopped early.
    bool forEachBatch(const std::function<bool(const PrismBatch&)>& visit) const;

  private:
    bool forEachGridBatch(const std::function<bool(const PrismBatch&)>& visit) const;
    bool forEachMeshBatch(const std::function<bool(const PrismBatch&)>& visit) const;

    const Terrain& terrain_;
    const MapVector shift_;
    const PrismBottoms bottoms_;
};

}  // namespace morvane
