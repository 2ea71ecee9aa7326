#include "compiler/Quake1Estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "compiler/FaceSubdivision.h"

namespace morvane {

namespace {

std::int64_t piecesAlong(double extent) {
    if (extent <= double(kFaceSubdivideSize)) return 1;
    return 1 + static_cast<std::int64_t>(
                   std::ceil((extent - double(kFaceSubdivideSize)) / double(kFaceSubdivideStep)));
}

// The most strips a top is cut into one by one: 65,536 of 224 units, past every world.
constexpr double kMostStrips = 65536;

// The span in Y of the triangle's part between x = low and x = high.
bool spanWithin(const MapVector* corners[3], double low, double high, double& least, double& most) {
    bool any = false;
    auto take = [&](double y) {
        least = any ? std::min(least, y) : y;
        most = any ? std::max(most, y) : y;
        any = true;
    };
    for (int k = 0; k < 3; ++k) {
        const MapVector& p = *corners[k];
        const MapVector& q = *corners[(k + 1) % 3];
        if (p.x >= low && p.x <= high) take(p.y);
        for (const double x : {low, high}) {
            if ((p.x - x) * (q.x - x) < 0) {
                const double t = (x - p.x) / double(q.x - p.x);
                take(p.y + t * (q.y - p.y));
            }
        }
    }
    return any;
}

}  // namespace

std::int64_t quake1TopPieces(const MapVector& a, const MapVector& b, const MapVector& c) {
    const MapVector* corners[3] = {&a, &b, &c};
    const double lowX = std::min({a.x, b.x, c.x});
    const double highX = std::max({a.x, b.x, c.x});
    const double acrossY = double(std::max({a.y, b.y, c.y})) - std::min({a.y, b.y, c.y});
    if (highX - lowX <= double(kFaceSubdivideSize)) return piecesAlong(acrossY);
    // A top wider than any world the compiler builds is refused for its coordinates: its
    // pieces are bounded by its box rather than cut strip by strip, millions of them.
    if ((highX - lowX) / double(kFaceSubdivideStep) > kMostStrips) {
        return piecesAlong(highX - lowX) * piecesAlong(acrossY);
    }
    std::int64_t pieces = 0;
    for (double low = lowX;; low += double(kFaceSubdivideStep)) {
        const bool last = highX - low <= double(kFaceSubdivideSize);
        const double high = last ? highX : low + double(kFaceSubdivideStep);
        double least = 0, most = 0;
        if (spanWithin(corners, low, high, least, most)) pieces += piecesAlong(most - least);
        if (last) break;
    }
    return pieces;
}

std::size_t Quake1Terrain::EdgeHash::operator()(const std::array<std::int32_t, 4>& k) const {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::int32_t v : k) h = (h ^ std::uint32_t(v)) * 1099511628211ull;
    return std::size_t(h ^ (h >> 29));
}

std::int32_t Quake1Terrain::root(std::int32_t top) {
    while (tops_[std::size_t(top)].parent != top) {
        Top& t = tops_[std::size_t(top)];
        t.parent = tops_[std::size_t(t.parent)].parent;
        top = t.parent;
    }
    return top;
}

void Quake1Terrain::addTop(const MapVector& a, const MapVector& b, const MapVector& c) {
    std::array<double, 3> n = planeNormal(a, b, c);
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length == 0 || n[2] == 0) return;
    // Every top faces up, whichever way round its corners run.
    const double scale = (n[2] < 0 ? -1 : 1) / length;
    for (double& value : n) value *= scale;
    const auto index = static_cast<std::int32_t>(tops_.size());
    const Top top{index,
                  1,
                  quake1TopPieces(a, b, c),
                  std::min({a.x, b.x, c.x}),
                  std::max({a.x, b.x, c.x}),
                  std::min({a.y, b.y, c.y}),
                  std::max({a.y, b.y, c.y})};
    const PendingEdge plane{index, n, n[0] * a.x + n[1] * a.y + n[2] * a.z};
    const std::int32_t low = std::min({a.z, b.z, c.z});
    const std::int32_t high = std::max({a.z, b.z, c.z});
    lowest_ = tops_.empty() ? low : std::min(lowest_, low);
    highest_ = tops_.empty() ? high : std::max(highest_, high);
    tops_.push_back(top);
    sums_.tops += 1;
    sums_.pieces += double(top.pieces);
    sums_.climb += (double(high) - low) / 256;
    // The borders of the 1,024-unit nodes the tree mid-splits large nodes into.
    auto borders = [](std::int32_t from, std::int32_t to) {
        return std::floor(double(to) / 1024) - std::floor(double(from) / 1024);
    };
    sums_.heightBorders += borders(low, high);
    sums_.borders += borders(top.lowX, top.highX) + borders(top.lowY, top.highY);
    // Edges along neither axis nor a diagonal, as a simplified mesh has.
    const MapVector* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const std::int64_t dx = std::llabs(std::int64_t{corners[k]->x} - corners[(k + 1) % 3]->x);
        const std::int64_t dy = std::llabs(std::int64_t{corners[k]->y} - corners[(k + 1) % 3]->y);
        if (dx != 0 && dy != 0 && dx != dy) sums_.unaligned += 1.0 / 3;
    }
    // The corners: one above (below) every neighbour is a peak (a pit). Each corner's
    // neighbours are the other corners of the tops around it.
    Corner* seen[3];
    for (int k = 0; k < 3; ++k) {
        const MapVector& v = *corners[k];
        seen[k] = &corners_[(std::uint64_t(std::uint32_t(v.x)) << 32) | std::uint32_t(v.y)];
    }
    for (int k = 0; k < 3; ++k) {
        const MapVector& p = *corners[k];
        for (int j = 1; j < 3; ++j) {
            const MapVector& q = *corners[(k + j) % 3];
            if (p.z <= q.z) seen[k]->highest = false;
            if (p.z >= q.z) seen[k]->lowest = false;
        }
    }
    addEdge(plane, a, b);
    addEdge(plane, b, c);
    addEdge(plane, c, a);
}

void Quake1Terrain::addEdge(const PendingEdge& mine, const MapVector& p, const MapVector& q) {
    const bool pFirst = std::make_pair(p.x, p.y) < std::make_pair(q.x, q.y);
    const std::array<std::int32_t, 4> key = pFirst
                                                ? std::array<std::int32_t, 4>{p.x, p.y, q.x, q.y}
                                                : std::array<std::int32_t, 4>{q.x, q.y, p.x, p.y};
    const auto [at, added] = pending_.try_emplace(key, mine);
    if (added) return;
    const PendingEdge theirs = at->second;
    pending_.erase(at);
    const std::array<double, 3>& n = mine.normal;
    const std::array<double, 3>& m = theirs.normal;
    const double cosine = std::clamp(n[0] * m[0] + n[1] * m[1] + n[2] * m[2], -1.0, 1.0);
    sums_.bend += std::acos(cosine);
    const bool coplanar = std::fabs(n[0] - m[0]) < 1e-6 && std::fabs(n[1] - m[1]) < 1e-6 &&
                          std::fabs(n[2] - m[2]) < 1e-6 &&
                          std::fabs(mine.dist - theirs.dist) < 0.01;
    if (coplanar) {
        const std::int32_t r1 = root(mine.top);
        const std::int32_t r2 = root(theirs.top);
        if (r1 != r2) {
            Top& from = tops_[std::size_t(r1)];
            Top& into = tops_[std::size_t(r2)];
            from.parent = r2;
            into.count += from.count;
            into.pieces += from.pieces;
            into.lowX = std::min(into.lowX, from.lowX);
            into.highX = std::max(into.highX, from.highX);
            into.lowY = std::min(into.lowY, from.lowY);
            into.highY = std::max(into.highY, from.highY);
        }
    }
}

Quake1Terrain::Measures Quake1Terrain::measures() const {
    Measures m = sums_;
    m.range = double(highest_) - lowest_;
    // The coplanar groups: a group of several tops merges before it is cut, into no more
    // pieces than its bounds hold.
    for (std::size_t i = 0; i < tops_.size(); ++i) {
        const Top& g = tops_[i];
        if (g.parent != std::int32_t(i)) continue;
        m.planes += 1;
        std::int64_t pieces = g.pieces;
        if (g.count > 1) {
            pieces = std::min(pieces, piecesAlong(double(g.highX) - g.lowX) *
                                          piecesAlong(double(g.highY) - g.lowY));
        }
        m.mergedPieces += double(pieces);
    }
    for (const auto& [key, corner] : corners_) {
        m.extremes += (corner.highest || corner.lowest) ? 1 : 0;
    }
    return m;
}

namespace {

// The terms a lump is weighed over, with N = sqrt(P / 2) (the cells across a full square
// grid), n = N / 64, t the mean bend (over 1.5 P edges) and r the share of the level's
// height range one top spans (Z 256 / P over the range): P, D, M, G, Z, K, 1, N, G n, G n^2,
// G n / (t + 0.1), M t, K N, P r^2 N^2 / 64, P r t N^2 / 64, K r N, K r N^2 / 64, U, U r N,
// U t N, and the multiples of 1,024 the tops cross in height and across.
// Both trees' pieces grow faster than the tops. A node wider than 1,024 units is split on an
// axial plane near its middle, which cuts the tops across it. The drawn tree's planes reach
// across more cells the wider the level, most on smooth ground, where neighbouring tops lie
// nearly in one plane. A clipping hull's plane cuts the grown brushes whose heights it
// crosses along its level line: few where the ground climbs steadily (a top spans a small
// share of the height range), many on broken ground, more the more cells the line crosses;
// peaks and pits stick out of their neighbours' grown brushes; and a simplified mesh's edges
// that run along no axis nor diagonal give bevels and planes no neighbour shares.
constexpr std::size_t kTerms = 22;

struct Quake1Estimator {
    CompilerLimit limit;
    double margin;  // above the fit; the clipnodes' covers levels left out of it (below)
    std::array<double, kTerms> weights;
};

// Fitted by tools/q1-tree-fit.py (a linear program: the least largest ratio to the compiled
// count with none below it, counts under 1,000 (clipnodes 2,000) taken as that many) on the
// 167 sealed levels of measure-q1-limits.py's set "tree", compiled as BSP2: 2 to 256 cells
// of 24 to 128 units, full grids, simplified (--max-error 1 to 120) and fitted, of white
// noise, fractals, hills, canyons, a ridge, a pyramid, terraces, flat ground and the
// elevation sample at 0..1024, 0..2048 and 0..3000. The largest ratios there, before the
// margin: clipnodes 2.34, vertices 1.60, leafs 1.49, nodes 1.46, faces 1.43, marksurfaces
// 1.39. Fitted on four fifths of 139 of them and tried on the rest, the clipnodes of a level
// left out came as low as 0.80 of the compiled count (a rough fractal, simplified; 1.01 at
// the 5th percentile), the other lumps 0.94 but on the one smooth full grid of 128 cells
// (0.68); the last 16 levels, tried before they were added, came to at least 1.04 (the
// clipnodes) and 1.00 (the vertices of the sample at 0..3000, fitted).
const std::array<Quake1Estimator, 6> kQuake1Estimators = {{
    {CompilerLimit::Clipnodes, 1.20, {1.352, 0,     0,      0,     0,     0,     457.6,  0,
                                      2.022, 0,     0,      0,     4.659, 5.274, 0.2394, 17.51,
                                      82.39, 6.889, 0.1501, 1.786, 0,     0}},
    {CompilerLimit::Nodes, 1.08, {0, 0,      0.1796,  1.976,  0.3281, 0.8713,  27.81, 0,
                                  0, 0.3763, 0.08462, 0.4673, 0,      0.07051, 0,     0,
                                  0, 0,      0,       0,      0,      0}},
    {CompilerLimit::Leafs, 1.08, {0, 0,      0.1497,  0.8824, 0.422, 0.9767,  99.88, 0,
                                  0, 0.2322, 0.03268, 0,      0,     0.04064, 0,     0,
                                  0, 0,      0,       0,      0,     0}},
    {CompilerLimit::Faces, 1.08, {0, 0, 1.06,    1.1, 0.7485, 0, 259.9, 0, 0, 0.3609, 0.09414,
                                  0, 0, 0.06306, 0,   0,      0, 0,     0, 0, 2.283,  0}},
    {CompilerLimit::Marksurfaces, 1.08, {0, 0,      1.047,   1.822,  0.4449, 1.994, 315.8, 0,
                                         0, 0.3244, 0.09746, 0.3202, 0,      0,     0,     0,
                                         0, 0,      0,       0,      2.714,  0}},
    {CompilerLimit::Vertices, 1.08, {0, 0, 1.98,   0, 0.7404, 1.994, 180.4, 0, 0, 0.3439, 0.07373,
                                     0, 0, 0.0784, 0, 0,      0,     0,     0, 0, 4.506,  0}},
}};

}  // namespace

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

void estimateQuake1Tree(LimitsEstimate& estimate, const Quake1Terrain::Measures& m) {
    const double cells = std::sqrt(m.tops / 2);
    const double n = cells / 64;
    const double wide = cells * cells / 64;
    const double t = m.bend / std::max(1.0, 1.5 * m.tops);
    const double r = m.tops == 0 ? 0 : m.climb * 256 / m.tops / std::max(1.0, m.range);
    const std::array<double, kTerms> terms = {m.tops,
                                              m.pieces,
                                              m.mergedPieces,
                                              m.planes,
                                              m.climb,
                                              m.extremes,
                                              1,
                                              cells,
                                              m.planes * n,
                                              m.planes * n * n,
                                              m.planes * n / (t + 0.1),
                                              m.mergedPieces * t,
                                              m.extremes * cells,
                                              m.tops * r * r * wide,
                                              m.tops * r * t * wide,
                                              m.extremes * r * cells,
                                              m.extremes * r * wide,
                                              m.unaligned,
                                              m.unaligned * r * cells,
                                              m.unaligned * t * cells,
                                              m.heightBorders,
                                              m.borders};
    for (const Quake1Estimator& e : kQuake1Estimators) {
        double value = 0;
        for (std::size_t k = 0; k < kTerms; ++k) value += e.weights[k] * terms[k];
        estimate.tree[std::size_t(e.limit) - kFirstTreeLimit] = {
            LimitCount::Known::Estimated, static_cast<std::int64_t>(std::ceil(e.margin * value))};
    }
}

}  // namespace morvane
