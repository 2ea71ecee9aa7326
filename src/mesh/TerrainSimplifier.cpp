#include "mesh/TerrainSimplifier.h"

#include <algorithm>
#include <cstdlib>

#include "mesh/Decimation.h"
#include "mesh/ErrorBound.h"
#include "mesh/RtinMesher.h"
#include "mesh/TriangleScan.h"

namespace morvane::mesh {

// A right-triangle network at half the bound is a quick start: it drops most vertices in
// one linear pass, and keeps enough of them for the removals to choose from.
TriangleMesh simplifyTerrain(const HeightGrid& grid, double maxError) {
    const ErrorBound bound(maxError);
    const ErrorBound startBound(bound.units() / 2);
    return decimateMesh(grid, bound, rtinMesh(grid, startBound));
}

double largestError(const HeightGrid& grid, const TriangleMesh& mesh) {
    double largest = 0;
    for (const GridTriangle& t : mesh.triangles) {
        const TriangleScan scan(grid, t);
        std::int64_t worst = 0;
        scan.forEachPoint([&](std::int32_t, std::int32_t, std::int64_t deviation) {
            worst = std::max(worst, deviation < 0 ? -deviation : deviation);
            return true;
        });
        largest =
            std::max(largest, static_cast<double>(worst) / static_cast<double>(scan.twiceArea()));
    }
    return largest;
}

}  // namespace morvane::mesh
