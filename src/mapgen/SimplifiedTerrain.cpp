#include "mapgen/SimplifiedTerrain.h"

#include <algorithm>

#include "mesh/SampledGrid.h"
#include "mesh/TerrainSimplifier.h"

namespace morvane {

SimplifiedTerrain simplifiedTerrain(const HeightfieldImage& image,
                                    const GenerationSettings& settings, double maxError) {
    SimplifiedTerrain terrain;
    terrain.grid = mesh::sampleHeightGrid(image, settings);
    const std::int32_t lowest =
        *std::min_element(terrain.grid.heights.begin(), terrain.grid.heights.end());
    terrain.floorZ = std::int64_t{lowest} - settings.unitsZ;
    resimplify(terrain, settings, maxError);
    return terrain;
}

void resimplify(SimplifiedTerrain& terrain, const GenerationSettings& settings, double maxError) {
    terrain.mesh =
        mesh::simplifyTerrain(terrain.grid, maxError, {settings.unitsX, settings.unitsY});
    terrain.maxError = maxError;
    terrain.largestError = mesh::largestError(terrain.grid, terrain.mesh);
}

}  // namespace morvane
