#include "compiler/TreeEstimate.h"

#include <algorithm>
#include <cmath>

#include "compiler/FaceSubdivision.h"
#include "compiler/RadEstimate.h"

namespace morvane {

// Terms: narrow groups, wide groups, wide tops, narrow tops, pieces, hull sky, hull pieces,
// seams, blocks, steep pieces, gentle edges, dense tops, gentle depth, one.
const std::array<TreeEstimator, kTreeLimitCount> kTreeEstimators = {{
    {CompilerLimit::Faces, {2.935, 0, 0, 0, 1.144, 0, 0, 0, 0.171, 0, 0.517, 0, 0, 4.071}},
    {CompilerLimit::LeafBrushes,
     {0, 7.514, 1.038, 5.364, 0, 0, 0, 0, 12.45, 0, 3.993, 0.136, 0.664, 0}},
    {CompilerLimit::LeafFaces, {3.583, 0, 0, 0, 1.222, 0.023, 0.363, 0, 0, 0, 0.263, 0, 0, 19.79}},
    {CompilerLimit::Nodes, {3.976, 0, 0, 0, 0.001, 0.094, 0, 0, 4.462, 0, 0, 0, 0, 0}},
    {CompilerLimit::Leafs, {3.975, 0, 0, 0, 0, 0.087, 0, 0, 4.611, 0, 0, 0, 0, 0}},
    {CompilerLimit::Vertices, {2.107, 0, 0, 0, 1.536, 0, 0, 0.075, 0, 0, 1.793, 0, 0, 0}},
    {CompilerLimit::Edges, {5.884, 0, 0, 0, 3.716, 0, 0, 0.167, 0, 0.077, 3.957, 0, 0, 0}},
    {CompilerLimit::SurfaceEdges, {9.51, 0, 0, 0, 4.245, 0, 0, 0.522, 0, 1.115, 5.897, 0, 0, 0}},
    {CompilerLimit::Clipnodes, {}},
    {CompilerLimit::Marksurfaces, {}},
}};

std::array<double, kTreeTermCount> treeTerms(const TreeInputs& in) {
    std::array<double, kTreeTermCount> t{};
    t[std::size_t(TreeTerm::NarrowGroups)] = in.joined - in.wide;
    t[std::size_t(TreeTerm::WideGroups)] = in.wide;
    t[std::size_t(TreeTerm::WideTops)] = in.wideTops;
    t[std::size_t(TreeTerm::NarrowTops)] = in.tops - in.wideTops;
    t[std::size_t(TreeTerm::Pieces)] = in.pieces + in.hullPieces;
    t[std::size_t(TreeTerm::HullSky)] = in.hullSky;
    t[std::size_t(TreeTerm::HullPieces)] = in.hullPieces;
    t[std::size_t(TreeTerm::Seams)] = in.seams;
    t[std::size_t(TreeTerm::Blocks)] = in.blocks;
    t[std::size_t(TreeTerm::SteepPieces)] = in.steepPieces;
    t[std::size_t(TreeTerm::GentleEdges)] = in.gentleEdges;
    const double perBlock = in.tops / std::max(1.0, in.blocks);
    t[std::size_t(TreeTerm::DenseTops)] = (in.tops - in.wideTops) * std::sqrt(perBlock);
    t[std::size_t(TreeTerm::GentleDepth)] = in.gentleEdges * std::log2(1 + perBlock);
    t[std::size_t(TreeTerm::One)] = 1;
    return t;
}

namespace {

using EdgeKey = std::array<std::int32_t, 4>;

EdgeKey edgeKey(const MapVector& p, const MapVector& q) {
    const bool pFirst = std::make_pair(p.x, p.y) < std::make_pair(q.x, q.y);
    return pFirst ? EdgeKey{p.x, p.y, q.x, q.y} : EdgeKey{q.x, q.y, p.x, p.y};
}

std::array<std::int64_t, 3> exactNormal(const MapVector& a, const MapVector& b,
                                        const MapVector& c) {
    const std::int64_t u[3] = {std::int64_t{b.x} - a.x, std::int64_t{b.y} - a.y,
                               std::int64_t{b.z} - a.z};
    const std::int64_t v[3] = {std::int64_t{c.x} - a.x, std::int64_t{c.y} - a.y,
                               std::int64_t{c.z} - a.z};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// Tops with a coordinate past this are not joined: within it the normal's parts stay under
// 2^41 and the differences under 2^20, so that the test below is exact.
constexpr std::int64_t kFarCoordinate = std::int64_t{1} << 19;

// Whether `q` lies on the plane through `p` with normal `n`, exactly.
bool onPlane(const std::array<std::int64_t, 3>& n, const MapVector& p, const MapVector& q) {
    return n[0] * (std::int64_t{q.x} - p.x) + n[1] * (std::int64_t{q.y} - p.y) +
               n[2] * (std::int64_t{q.z} - p.z) ==
           0;
}

// The faces the subdivision cuts an extent into: while it spans more than the size, a cut
// one step from its low end.
double piecesAlong(double extent) {
    if (extent <= double(kFaceSubdivideSize)) return 1;
    return 1 + std::ceil((extent - double(kFaceSubdivideSize)) / double(kFaceSubdivideStep));
}

// An extent cut at the blocks' borders (every `block` units; 0: not cut), then subdivided:
// its pieces, and their lightmaps' samples along it (each piece's, plus one at each end).
struct Along {
    double pieces = 0, samples = 0;
};
Along along(double low, double high, double block) {
    Along a;
    for (double start = low; start < high;) {
        const double end =
            block > 0 ? std::min(high, (std::floor(start / block) + 1) * block) : high;
        const double pieces = piecesAlong(end - start);
        a.pieces += pieces;
        a.samples += (end - start) / 16 + 2 * pieces;
        start = end;
    }
    if (a.pieces == 0) a = {1, 2};
    return a;
}

// How gently the ground turns across an edge two tops share, 1 where it hardly turns to 0
// where it folds over: 0.5 / (0.5 + the angle between their normals in radians).
double gentleness(const std::array<std::int64_t, 3>& n, const std::array<std::int64_t, 3>& m) {
    const double a[3] = {double(n[0]), double(n[1]), double(n[2])};
    const double b[3] = {double(m[0]), double(m[1]), double(m[2])};
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (la == 0 || lb == 0) return 0;
    // Both facing up, whichever way round their corners run.
    const double sign = (a[2] < 0) == (b[2] < 0) ? 1 : -1;
    const double cosine =
        std::clamp(sign * (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb), -1.0, 1.0);
    return 0.5 / (0.5 + std::acos(cosine));
}

}  // namespace

std::size_t TopFaces::EdgeHash::operator()(const EdgeKey& k) const {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::int32_t v : k) h = (h ^ std::uint32_t(v)) * 1099511628211ull;
    return std::size_t(h ^ (h >> 29));
}

std::int32_t TopFaces::find(std::int32_t top) const {
    while (tops_[std::size_t(top)].parent != top) {
        Top& t = tops_[std::size_t(top)];
        t.parent = tops_[std::size_t(t.parent)].parent;
        top = t.parent;
    }
    return top;
}

void TopFaces::addTop(const MapVector& a, const MapVector& b, const MapVector& c) {
    const auto index = static_cast<std::int32_t>(tops_.size());
    const std::array<double, 3> n = planeNormal(a, b, c);
    const NormalAxis dominant = dominantAxis(n[0], n[1], n[2]);
    // Far past any compiler's world (which refuses such a level) a top is not cut into its
    // pieces one by one, nor joined: its box's pieces stand for them.
    const bool far = std::max({std::abs(std::int64_t{a.x}), std::abs(std::int64_t{a.y}),
                               std::abs(std::int64_t{a.z}), std::abs(std::int64_t{b.x}),
                               std::abs(std::int64_t{b.y}), std::abs(std::int64_t{b.z}),
                               std::abs(std::int64_t{c.x}), std::abs(std::int64_t{c.y}),
                               std::abs(std::int64_t{c.z})}) > kFarCoordinate;
    LitTop lit;
    if (far) {
        const auto extent = [&](std::int32_t p, std::int32_t q, std::int32_t r) {
            return double(std::max({p, q, r})) - double(std::min({p, q, r}));
        };
        const double pieces =
            piecesAlong(extent(a.x, b.x, c.x)) * piecesAlong(extent(a.y, b.y, c.y));
        lit.pieces = static_cast<std::int32_t>(std::min(pieces, 1e9));
    } else {
        lit = litTop(a, b, c, blockSize_);
    }
    Top top{index,
            lit.pieces,
            float(lit.samples),
            float(lit.seams),
            float(lit.pieceSeams),
            {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}),
             std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})},
            static_cast<std::uint8_t>(dominant)};
    if (tops_.empty()) reach_ = {top.box[0], top.box[1], top.box[3], top.box[4]};
    reach_ = {std::min(reach_[0], top.box[0]), std::min(reach_[1], top.box[1]),
              std::max(reach_[2], top.box[3]), std::max(reach_[3], top.box[4])};
    tops_.push_back(top);
    if (far) return;
    const std::array<std::int64_t, 3> normal = exactNormal(a, b, c);
    const MapVector* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const MapVector& p = *corners[k];
        const MapVector& q = *corners[(k + 1) % 3];
        const MapVector& opposite = *corners[(k + 2) % 3];
        const auto [at, added] = pending_.try_emplace(edgeKey(p, q), Pending{index, normal, a});
        if (added) continue;
        const Pending& other = at->second;
        if (onPlane(other.normal, other.point, opposite)) {
            const std::int32_t mine = find(index), theirs = find(other.top);
            if (mine != theirs) tops_[std::size_t(mine)].parent = theirs;
        } else {
            bends_ += gentleness(normal, other.normal);
        }
        pending_.erase(at);
    }
}

// A group's faces and samples: its box's extents along the two axes the subdivision cuts
// it along, X and Y also at the blocks' borders.
std::pair<double, double> TopFaces::groupPieces(const std::vector<std::int32_t>& box,
                                                std::uint8_t axes) const {
    const double block = double(blockSize_);
    const Along x = along(box[0], box[3], block);
    const Along y = along(box[1], box[4], block);
    const Along z = along(box[2], box[5], 0);
    const Along* first = &x;
    const Along* second = &y;
    if (static_cast<NormalAxis>(axes) == NormalAxis::X) first = &z;
    if (static_cast<NormalAxis>(axes) == NormalAxis::Y) second = &z;
    return {first->pieces * second->pieces, first->samples * second->samples};
}

TreeInputs TopFaces::inputs() const {
    TreeInputs in;
    in.tops = double(tops_.size());
    in.gentleEdges = bends_;
    if (!tops_.empty()) {
        const auto blocksAlong = [&](std::int32_t low, std::int32_t high) {
            const double b = double(blockSize_);
            return std::floor((double(high) - 1) / b) - std::floor(double(low) / b) + 1;
        };
        in.blocks = blocksAlong(reach_[0], reach_[2]) * blocksAlong(reach_[1], reach_[3]);
    }
    struct Group {
        double pieces = 0, samples = 0, tops = 0, pieceSeams = 0;
        std::vector<std::int32_t> box;
        std::uint8_t axes = 0;
    };
    // The groups of two tops or more, by their roots; a top alone is its own face.
    std::unordered_map<std::int32_t, Group> groups;
    for (std::size_t i = 0; i < tops_.size(); ++i) {
        const std::int32_t root = find(static_cast<std::int32_t>(i));
        if (root == static_cast<std::int32_t>(i)) {
            in.joined += 1;
        } else {
            groups.try_emplace(root);
        }
    }
    for (std::size_t i = 0; i < tops_.size(); ++i) {
        const Top& top = tops_[i];
        const auto at = groups.find(find(static_cast<std::int32_t>(i)));
        if (static_cast<NormalAxis>(top.axes) != NormalAxis::Z) in.steepPieces += top.pieces;
        if (at == groups.end()) {
            in.pieces += top.pieces;
            in.samples += top.samples;
            if (top.pieces > 4) in.wideSamples += top.samples;
            in.seams += top.seams;
            in.pieceSeams += top.pieceSeams;
            continue;
        }
        Group& g = at->second;
        if (g.box.empty()) {
            g.box.assign(top.box.begin(), top.box.end());
            g.axes = top.axes;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            g.box[k] = std::min(g.box[k], top.box[k]);
            g.box[k + 3] = std::max(g.box[k + 3], top.box[k + 3]);
        }
        g.pieces += top.pieces;
        g.samples += top.samples;
        g.pieceSeams += top.pieceSeams;
        g.tops += 1;
    }
    for (const auto& [root, g] : groups) {
        const auto [pieces, samples] = groupPieces(g.box, g.axes);
        // Merged, the group's faces are its box's pieces, as many as its tops' at most.
        in.pieces += std::min(g.pieces, pieces);
        if (g.tops > 4) {
            in.wideTops += g.tops;
            in.wide += 1;
        }
        in.samples += std::min(g.samples, samples);
        if (std::min(g.pieces, pieces) > 4) in.wideSamples += std::min(g.samples, samples);
        const double ex = (g.box[3] - g.box[0]) / 16.0 + 1, ey = (g.box[4] - g.box[1]) / 16.0 + 1;
        const double ez = (g.box[5] - g.box[2]) / 16.0 + 1;
        const auto axis = static_cast<NormalAxis>(g.axes);
        in.seams += axis == NormalAxis::Z ? ex + ey : axis == NormalAxis::X ? ey + ez : ex + ez;
        in.pieceSeams += std::min(g.pieceSeams, pieces * 2 * (240.0 / 16 + 1));
    }
    return in;
}

namespace {

// Unsealed levels leak, and the compiler writes no tree of them: their lumps, had it built
// one, as k S + c of the brush sides S, calibrated on the full grid's slabs of even
// thickness (Faces to SurfaceEdges).
constexpr std::array<std::pair<double, double>, 8> kOnSlabs = {{
    {0.85, 2048},
    {0.75, 256},
    {0.90, 4096},
    {1.25, 256},
    {1.25, 256},
    {0.95, 4096},
    {2.10, 4096},
    {4.05, 4096},
}};

}  // namespace

void estimateTree(LimitsEstimate& estimate, const TreeInputs& in, bool onFloor) {
    const LimitCount& sides = estimate.brushSides;
    const std::array<double, kTreeTermCount> terms = treeTerms(in);
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        if (sides.known != LimitCount::Known::Counted) {
            estimate.tree[k] = {LimitCount::Known::NotCounted, 0};
            continue;
        }
        double value = 0;
        if (!onFloor && k < kOnSlabs.size()) {
            value = kOnSlabs[k].first * double(sides.value) + kOnSlabs[k].second;
        }
        for (std::size_t t = 0; onFloor && t < kTreeTermCount; ++t) {
            value += kTreeEstimators[k].weights[t] * terms[t];
        }
        estimate.tree[k] = {LimitCount::Known::Estimated,
                            static_cast<std::int64_t>(std::ceil(value))};
    }
}

}  // namespace morvane
