// Greedy vertex removal over a conforming triangulation of grid vertices. A vertex goes
// when the hole it leaves can be filled within the error bound by triangles that cost the
// compiler less than the ones around it; each hole gets its cheapest filling.
#pragma once

#include "mesh/ErrorBound.h"
#include "mesh/HeightGrid.h"

namespace morvane::mesh {

// `start` must cover the grid without overlaps or T-junctions and lie within the bound;
// the result does too, with the grid's corners kept.
TriangleMesh decimateMesh(const HeightGrid& grid, const ErrorBound& bound,
                          const TriangleMesh& start);

}  // namespace morvane::mesh
