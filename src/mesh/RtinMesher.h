// Baseline: a right-triangulated irregular network, strict. The square is cut along a
// diagonal and every triangle halved from its right angle to the middle of its long side
// while any grid vertex in or on it lies farther than the bound from its plane; a split
// forces the neighbour across the long side to split too, so no T-junction remains.
#pragma once

#include "mesh/ErrorBound.h"
#include "mesh/HeightGrid.h"

namespace morvane::mesh {

// The hierarchy needs a square of 2^k cells a side.
bool rtinAccepts(const HeightGrid& grid);

// For a grid rtinAccepts.
TriangleMesh rtinMesh(const HeightGrid& grid, const ErrorBound& bound);

}  // namespace morvane::mesh
