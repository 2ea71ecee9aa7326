// Greedy vertex removal over a conforming triangulation of grid vertices. A vertex goes
// when the hole it leaves can be filled within the error bound by triangles that cost the
// compiler less than the ones around it; each hole gets its cheapest filling. Grids larger
// than a block (128 cells a side) are decimated block by block on a few threads, in an
// order fixed by the grid alone: the result never depends on the threads.
#pragma once

#include <atomic>

#include "mesh/BrushCost.h"
#include "mesh/ErrorBound.h"
#include "mesh/HeightGrid.h"
#include "mesh/TriangleMesh.h"

namespace morvane::mesh {

// `start` must cover the grid without overlaps or T-junctions and lie within the bound;
// the result does too, with the grid's corners kept. Every triangle it makes is usable as
// a brush for cells of that size. Block passes run on up to `threads` threads; a set
// `cancel` stops them before the next block (throwing Cancelled).
TriangleMesh decimateMesh(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell,
                          const TriangleMesh& start, unsigned threads,
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace morvane::mesh
