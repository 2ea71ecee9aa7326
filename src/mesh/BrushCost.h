// What a terrain prism costs the map compiler, as the simplifier weighs it. Measured with
// the compiler on sealed detail maps with one flat floor: every prism brings its five
// sides plus bevels, and each vertical side that is not axis-aligned brings more bevels
// and planes of its own, because the compiler's rounding keeps them from being shared.
#pragma once

#include <cstdint>

#include "mesh/TriangleScan.h"

namespace morvane::mesh {

// Brush sides plus planes the compiler is expected to add for this triangle's prism, in
// half units so that sums stay exact.
std::int32_t brushCost(LatticePoint a, LatticePoint b, LatticePoint c);

// Whether a triangle may become a brush: positive turn and never thinner (twice its area
// over its longest edge) than half a cell's diagonal, so no sliver reaches the compiler.
bool usableAsBrush(LatticePoint a, LatticePoint b, LatticePoint c);

}  // namespace morvane::mesh
