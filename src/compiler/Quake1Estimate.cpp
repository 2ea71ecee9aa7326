#include "compiler/Quake1Estimate.h"

#include <algorithm>
#include <cmath>

#include "compiler/FaceSubdivision.h"

namespace morvane {

const std::array<Quake1Estimator, 6> kQuake1Estimators = {{
    {CompilerLimit::Clipnodes, 1.5, 0, 0.62, 1024},
    {CompilerLimit::Nodes, 0.83, 1.0, 0, 1024},
    {CompilerLimit::Leafs, 0.27, 1.0, 0, 1024},
    {CompilerLimit::Faces, 0.88, 0.8, 0, 1024},
    {CompilerLimit::Marksurfaces, 1.19, 0.2, 0, 1024},
    {CompilerLimit::Vertices, 1.02, 0.4, 0, 1024},
}};

namespace {

std::int64_t piecesAlong(std::int64_t extent) {
    if (extent <= kFaceSubdivideSize) return 1;
    return 1 + (extent - kFaceSubdivideSize + kFaceSubdivideStep - 1) / kFaceSubdivideStep;
}

}  // namespace

std::int64_t quake1TopPieces(const MapVector& a, const MapVector& b, const MapVector& c) {
    const std::array<double, 3> n = planeNormal(a, b, c);
    const double z = std::fabs(n[2]);
    const bool sloped = n[0] != 0 || n[1] != 0;
    if (z == 0 || z < std::max(std::fabs(n[0]), std::fabs(n[1])) || !sloped) return 0;
    const std::int64_t xs = std::int64_t{std::max({a.x, b.x, c.x})} - std::min({a.x, b.x, c.x});
    const std::int64_t ys = std::int64_t{std::max({a.y, b.y, c.y})} - std::min({a.y, b.y, c.y});
    return piecesAlong(xs) * piecesAlong(ys);
}

void TopBend::addTop(const MapVector& a, const MapVector& b, const MapVector& c) {
    std::array<double, 3> n = planeNormal(a, b, c);
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length == 0) return;
    // Every top faces up, whichever way round its corners run.
    const double scale = (n[2] < 0 ? -1 : 1) / length;
    for (double& value : n) value *= scale;
    const MapVector* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const MapVector& p = *corners[k];
        const MapVector& q = *corners[(k + 1) % 3];
        const bool pFirst = std::make_pair(p.x, p.y) < std::make_pair(q.x, q.y);
        const EdgeKey key = pFirst ? EdgeKey{p.x, p.y, q.x, q.y} : EdgeKey{q.x, q.y, p.x, p.y};
        const auto [at, added] = pending_.try_emplace(key, n);
        if (added) continue;
        const std::array<double, 3>& m = at->second;
        const double cosine = std::clamp(n[0] * m[0] + n[1] * m[1] + n[2] * m[2], -1.0, 1.0);
        const double length = std::hypot(double(q.x) - p.x, double(q.y) - p.y);
        bends_ += std::acos(cosine) * length;
        ++pairs_;
        pending_.erase(at);
    }
}

namespace {

constexpr double kFacePointsMargin = 1.10;
constexpr std::int64_t kFaceCorners = 4;  // its own, before the fix adds any

}  // namespace

void FacePointsEstimate::addFace(std::int64_t edges, bool top) {
    if (edges <= widest_) return;
    widest_ = edges;
    widestOnTops_ = top;
}

void FacePointsEstimate::addTop(const MapVector& a, const MapVector& b, const MapVector& c) {
    if (!unsplitTops_) return;
    if (a.z == b.z && b.z == c.z) {
        const LevelArea area{std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}),
                             std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y})};
        const auto [at, added] = levelTops_.try_emplace(a.z, area);
        LevelArea& merged = at->second;
        if (!added) {
            merged = {std::min(merged.lowX, area.lowX), std::max(merged.highX, area.highX),
                      std::min(merged.lowY, area.lowY), std::max(merged.highY, area.highY)};
        }
        addFace(2 * (std::int64_t{merged.highX} - merged.lowX + merged.highY - merged.lowY), true);
        return;
    }
    // Its edges that climb meet the hull's walls or hidden prism sides, not subdivided
    // faces: the corners come along its extent across the ground.
    const std::int64_t acrossX =
        std::int64_t{std::max({a.x, b.x, c.x})} - std::min({a.x, b.x, c.x});
    const std::int64_t acrossY =
        std::int64_t{std::max({a.y, b.y, c.y})} - std::min({a.y, b.y, c.y});
    addFace(2 * (acrossX + acrossY), true);
}

void FacePointsEstimate::addWall(std::int64_t length, std::int64_t climb) {
    addFace(2 * length + climb, false);
}

std::int64_t FacePointsEstimate::most() const {
    const double corners = double(widest_) / double(kFaceSubdivideStep) + kFaceCorners;
    return static_cast<std::int64_t>(std::ceil(kFacePointsMargin * corners));
}

void estimateQuake1Tree(LimitsEstimate& estimate, std::int64_t pieces, double bend) {
    const double sides = double(estimate.brushSides.value);
    const double width = std::sqrt(double(estimate.brushes) / 2);
    for (const Quake1Estimator& e : kQuake1Estimators) {
        const double value = e.perSide * sides + e.perPiece * double(pieces) +
                             e.perBentSide * sides * (bend / 64) * width + double(e.constant);
        estimate.tree[std::size_t(e.limit) - kFirstTreeLimit] = {
            LimitCount::Known::Estimated, static_cast<std::int64_t>(std::ceil(value))};
    }
}

}  // namespace morvane
