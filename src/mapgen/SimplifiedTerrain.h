// A terrain written as a simplified mesh instead of the full grid: one prism per
// triangle, its top on the triangle, its bottom on one flat floor that all of them
// share, `unitsZ` below the lowest vertex. One floor plane for every brush costs the
// compiler far fewer planes and sides than bottoms parallel to each top.
#pragma once

#include <cstdint>

#include "mesh/HeightGrid.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

struct SimplifiedTerrain {
    mesh::HeightGrid grid;  // every vertex height, as the full grid would have them
    mesh::TriangleMesh mesh;
    double maxError = 0;      // the bound asked for, in map units
    double largestError = 0;  // the largest measured at any vertex
    std::int64_t floorZ = 0;  // before the level's shift
};

// For a loaded image and settings that settingsRangeProblem accepts, with cells each way.
SimplifiedTerrain simplifiedTerrain(const HeightfieldImage& image,
                                    const GenerationSettings& settings, double maxError);

// The same terrain, meshed anew at another bound (what --fit tries).
void resimplify(SimplifiedTerrain& terrain, const GenerationSettings& settings, double maxError);

}  // namespace morvane
