// The terrain simplification the map writer offers: a triangulation of the grid's
// vertices whose surface lies within a vertical error of every vertex height, shaped so
// that its prisms cost the map compiler few planes and brush sides.
#pragma once

#include <atomic>

#include "mesh/BrushCost.h"
#include "mesh/HeightGrid.h"
#include "mesh/TriangleMesh.h"

namespace morvane::mesh {

// For a grid of at least one cell each way. Covers it exactly once, without T-junctions,
// corners on grid vertices, every triangle larger than half a cell usable as a brush for
// cells of `cell`'s size. maxError in map units (negative counts as 0; 0 keeps the
// surface exact and merges only coplanar cells). Runs on up to `threads` threads; the mesh
// is the same on any number of them. A set `cancel` stops the work between its steps,
// throwing Cancelled.
TriangleMesh simplifyTerrain(const HeightGrid& grid, double maxError, const CellSize& cell,
                             unsigned threads, const std::atomic<bool>* cancel = nullptr);

// The largest vertical distance between the mesh's surface and a grid vertex height,
// in map units, measured over every vertex.
double largestError(const HeightGrid& grid, const TriangleMesh& mesh);

}  // namespace morvane::mesh
