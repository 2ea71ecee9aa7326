#include "compiler/TreeEstimate.h"

#include <algorithm>
#include <cmath>

#include "compiler/FaceSubdivision.h"

namespace morvane {

const std::array<TreeEstimate, kTreeLimitCount> kTreeEstimates = {{
    {CompilerLimit::Faces, {0.45, 1, 0}, {0.85, 0, 2048}},
    {CompilerLimit::LeafBrushes, {1.40, 0, 2048}, {0.75, 0, 256}},
    {CompilerLimit::LeafFaces, {0.30, 1.5, 2048}, {0.90, 0, 4096}},
    {CompilerLimit::Nodes, {0.30, 0, 4096}, {1.25, 0, 256}},
    {CompilerLimit::Leafs, {0.30, 0, 4096}, {1.25, 0, 256}},
    {CompilerLimit::Vertices, {0.60, 1.5, 2048}, {0.95, 0, 4096}},
    {CompilerLimit::Edges, {1.30, 3, 2048}, {2.10, 0, 4096}},
    {CompilerLimit::SurfaceEdges, {2.75, 5, 2048}, {4.05, 0, 4096}},
    {CompilerLimit::Clipnodes, {0, 0, 0}, {0, 0, 0}},
    {CompilerLimit::Marksurfaces, {0, 0, 0}, {0, 0, 0}},
}};

namespace {

std::int64_t piecesAlong(std::int64_t extent) {
    return std::max<std::int64_t>(1, (extent + kFaceSubdivideStep - 1) / kFaceSubdivideStep);
}

}  // namespace

std::int64_t subdivisionPieces(const MapVector& a, const MapVector& b, const MapVector& c) {
    const std::array<double, 3> n = planeNormal(a, b, c);
    const int dominant = static_cast<int>(dominantAxis(n[0], n[1], n[2]));
    const std::int64_t p[3][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}};
    std::int64_t pieces = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == dominant) continue;
        const std::int64_t low = std::min({p[0][axis], p[1][axis], p[2][axis]});
        const std::int64_t high = std::max({p[0][axis], p[1][axis], p[2][axis]});
        pieces *= piecesAlong(high - low);
    }
    return pieces;
}

void estimateTree(LimitsEstimate& estimate, std::int64_t pieces, bool onFloor) {
    const LimitCount& sides = estimate.brushSides;
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        if (sides.known != LimitCount::Known::Counted) {
            estimate.tree[k] = {LimitCount::Known::NotCounted, 0};
            continue;
        }
        const TreeEstimator& e = onFloor ? kTreeEstimates[k].onFloor : kTreeEstimates[k].onSlabs;
        const double value =
            e.perSide * double(sides.value) + e.perPiece * double(pieces) + double(e.constant);
        estimate.tree[k] = {LimitCount::Known::Estimated,
                            static_cast<std::int64_t>(std::ceil(value))};
    }
}

}  // namespace morvane
