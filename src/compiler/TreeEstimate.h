// The compiler's tree estimated from a level's brush sides: its faces, leafs, nodes and
// the rest of the lumps no count of the map's own gives.
#pragma once

#include <array>
#include <cstdint>

#include "compiler/CompilerLimit.h"
#include "model/MapGeometry.h"

namespace morvane {

// The tree's lumps estimated as k S + a D + c, with S the brush sides as the compiler counts
// them and D the pieces its face subdivision cuts the terrain's tops into. Calibrated on
// 469 compiled levels (white noise, fractal, canyon, terraced, ridge, flat and the sample,
// 16 to 256 cells of 24 to 64 units, heights up to 0..3800, on the standard and the
// extended world's trees): every estimate is at least 1.10 times the compiled count.
struct TreeEstimator {
    double perSide;
    double perPiece;
    std::int64_t constant;
};

struct TreeEstimate {
    CompilerLimit limit;
    TreeEstimator onFloor;  // prisms on one floor: simplified meshes, sealed grids
    TreeEstimator onSlabs;  // the full grid's slabs of even thickness
};

extern const std::array<TreeEstimate, kTreeLimitCount> kTreeEstimates;

// The pieces the compiler's face subdivision cuts a top face into: it cuts every 224 units
// along the face's texture axes, the two axes other than its normal's dominant one.
std::int64_t subdivisionPieces(const MapVector& a, const MapVector& b, const MapVector& c);

// Fills in the tree's lumps from the counted brush sides and the pieces of the terrain's
// tops. Where the sides were not counted, neither are they.
void estimateTree(LimitsEstimate& estimate, std::int64_t pieces, bool onFloor);

}  // namespace morvane
