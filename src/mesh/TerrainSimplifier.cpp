#include "mesh/TerrainSimplifier.h"

#include <algorithm>
#include <cstdlib>

#include "mesh/Cancellation.h"
#include "mesh/Decimation.h"
#include "mesh/ErrorBound.h"
#include "mesh/RtinMesher.h"
#include "mesh/TriangleScan.h"

namespace morvane::mesh {

// The right-triangle network within the same bound is a quick start: one pass over the
// grid drops most vertices, and what it keeps is axis-aligned enough for the removals to
// find cheap fillings. Starting from a finer network gave no better maps, only slower.
TriangleMesh simplifyTerrain(const HeightGrid& grid, double maxError, const CellSize& cell,
                             unsigned threads, const std::atomic<bool>* cancel) {
    const ErrorBound bound(maxError);
    stopIfCancelled(cancel);
    const TriangleMesh start = rtinMesh(grid, bound, threads, cell);
    stopIfCancelled(cancel);
    return decimateMesh(grid, bound, cell, start, threads, cancel);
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
