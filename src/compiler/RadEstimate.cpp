#include "compiler/RadEstimate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compiler/FaceSubdivision.h"
#include "compiler/RadRules.h"

namespace morvane {
namespace {

using Point = RadPoint;
using Polygon = RadPolygon;

// rad's patches of one face with the light recipe's patch size.
double patchCount(const Polygon& polygon, double budget) {
    return radPatchCount(polygon, kRadSubdivide, budget);
}

// The polygon cut at every multiple of `block` along X and Y, as the bsp stage cuts faces.
std::vector<Polygon> blockPieces(const Polygon& polygon, std::int32_t block) {
    std::vector<Polygon> pieces{polygon};
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<Polygon> cut;
        for (Polygon rest : pieces) {
            double low = rest[0][std::size_t(axis)], high = low;
            for (const Point& p : rest) {
                low = std::min(low, p[std::size_t(axis)]);
                high = std::max(high, p[std::size_t(axis)]);
            }
            for (double edge = (std::floor(low / block) + 1) * block;
                 edge < high && rest.size() >= 3; edge += block) {
                auto [above, below] = splitAtAxis(rest, axis, edge);
                if (below.size() >= 3) cut.push_back(below);
                rest = above;
            }
            if (rest.size() >= 3) cut.push_back(rest);
        }
        pieces = cut;
    }
    return pieces;
}

using TextureAxes = std::array<Point, 2>;

// The face's texture axes, the compiler's base axes for the one of its six directions
// nearest the face's normal (unscaled textures, no offset).
TextureAxes textureAxes(const Point& normal) {
    static const std::array<std::array<Point, 3>, 6> kBaseAxes = {{
        {{{0, 0, 1}, {1, 0, 0}, {0, -1, 0}}},
        {{{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
        {{{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}},
    }};
    double best = 0;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < kBaseAxes.size(); ++i) {
        const Point& axis = kBaseAxes[i][0];
        const double dot = normal[0] * axis[0] + normal[1] * axis[1] + normal[2] * axis[2];
        if (dot > best) best = dot, chosen = i;
    }
    return {kBaseAxes[chosen][1], kBaseAxes[chosen][2]};
}

// The pieces the bsp stage cuts a lit face (not a sky face) into for its lightmaps
// (SubdivideFace), added to `pieces`: each has a patch and a lightmap of its own. The texture axes
// are unit axes of the map, so each cut is at a coordinate.
void addLightmapPieces(const Polygon& face, const TextureAxes& axes, std::vector<Polygon>& pieces) {
    for (const Point& axis : axes) {
        const auto [low, high] = extentAlong(face, axis);
        if (high - low <= double(kFaceSubdivideSize)) continue;
        int along = 0;
        while (axis[std::size_t(along)] == 0) ++along;
        const double sign = axis[std::size_t(along)];
        const auto [front, back] =
            splitAtAxis(face, along, sign * (low + double(kFaceSubdivideStep)));
        if (front.size() < 3 || back.size() < 3) break;
        addLightmapPieces(front, axes, pieces);
        addLightmapPieces(back, axes, pieces);
        return;
    }
    pieces.push_back(face);
}

// Lightmap samples of one face: its texture extents in steps of 16, plus one, each way.
double sampleCount(const Polygon& polygon, const TextureAxes& axes) {
    double samples = 1;
    for (const Point& axis : axes) {
        const auto [low, high] = extentAlong(polygon, axis);
        samples *= lightmapSamplesAlong(low, high, 1e-9);
    }
    return samples;
}

// rad's patches and lightmap samples of one face the bsp stage draws: a lit face in the
// pieces it cuts it into, a sky face whole and without samples.
struct FaceLight {
    double patches = 0, samples = 0, pieces = 0;  // pieces: the lit pieces, 0 for sky
};
FaceLight faceLight(const Polygon& face, const TextureAxes& axes, bool lit, double budget) {
    if (!lit) return {patchCount(face, budget), 0, 0};
    std::vector<Polygon> pieces;
    addLightmapPieces(face, axes, pieces);
    FaceLight light;
    light.pieces = double(pieces.size());
    for (const Polygon& piece : pieces) {
        light.patches += patchCount(piece, budget - light.patches);
        light.samples += sampleCount(piece, axes);
    }
    return light;
}

Point pointOf(const MapVector& v) {
    return {double(v.x), double(v.y), double(v.z)};
}

// The upward normal of a top.
Point upwardNormal(const Point& a, const Point& b, const Point& c) {
    const Point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Point v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    Point n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    if (n[2] < 0) n = {-n[0], -n[1], -n[2]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0) n = {n[0] / length, n[1] / length, n[2] / length};
    return n;
}

}  // namespace

LitTop litTop(const MapVector& a, const MapVector& b, const MapVector& c, std::int32_t blockSize) {
    const Polygon top{pointOf(a), pointOf(b), pointOf(c)};
    const TextureAxes axes = textureAxes(upwardNormal(top[0], top[1], top[2]));
    LitTop lit;
    for (const Point& axis : axes) {
        const auto [low, high] = extentAlong(top, axis);
        lit.seams += (high - low) / kLightmapStep + 1;
    }
    // Most tops lie in one block and are small enough to stay whole: one piece.
    const auto block = [&](std::int32_t v) {
        return static_cast<std::int64_t>(std::floor(double(v) / double(blockSize)));
    };
    const bool oneBlock = block(std::min({a.x, b.x, c.x})) == block(std::max({a.x, b.x, c.x})) &&
                          block(std::min({a.y, b.y, c.y})) == block(std::max({a.y, b.y, c.y}));
    bool whole = oneBlock;
    for (const Point& axis : axes) {
        const auto [low, high] = extentAlong(top, axis);
        whole = whole && high - low <= double(kFaceSubdivideSize);
    }
    if (whole) {
        lit.pieces = 1;
        lit.samples = sampleCount(top, axes);
        lit.pieceSeams = lit.seams;
        return lit;
    }
    std::vector<Polygon> pieces;
    for (const Polygon& piece : blockPieces(top, blockSize)) addLightmapPieces(piece, axes, pieces);
    lit.pieces = static_cast<std::int32_t>(pieces.size());
    for (const Polygon& piece : pieces) {
        lit.samples += sampleCount(piece, axes);
        for (const Point& axis : axes) {
            const auto [low, high] = extentAlong(piece, axis);
            lit.pieceSeams += (high - low) / kLightmapStep + 1;
        }
    }
    return lit;
}

RadEstimate::RadEstimate(const HullRoom& room, std::int32_t blockSize, std::int64_t patchLimit)
    : room_(room), blockSize_(blockSize), patchBudget_(2.0 * double(patchLimit)) {}

double RadEstimate::budget() const {
    return std::max(1.0, patchBudget_ - wallPatches_);
}

// The tops themselves are counted as the tree estimate counts them (TopFaces, litTop).
void RadEstimate::addTop(const MapVector& a, const MapVector& b, const MapVector& c) {
    addWallsAlong(a, b);
    addWallsAlong(b, c);
    addWallsAlong(c, a);
}

// A top's edge along a wall: the wall is drawn from it up to the ceiling.
void RadEstimate::addWallsAlong(const MapVector& a, const MapVector& b) {
    const bool acrossX =
        (a.x == room_.west && b.x == room_.west) || (a.x == room_.east && b.x == room_.east);
    const bool acrossY =
        (a.y == room_.south && b.y == room_.south) || (a.y == room_.north && b.y == room_.north);
    if (!acrossX && !acrossY) return;
    wallEdges_ += 1;
    const double top = room_.ceiling;
    const Polygon wall{
        pointOf(a), pointOf(b), {double(b.x), double(b.y), top}, {double(a.x), double(a.y), top}};
    const TextureAxes axes = textureAxes(acrossX ? Point{1, 0, 0} : Point{0, 1, 0});
    for (const Polygon& piece : blockPieces(wall, blockSize_)) {
        const FaceLight light = faceLight(piece, axes, !room_.skyLit, budget());
        wallPatches_ += light.patches;
        wallPieces_ += 1;
        hullLitPieces_ += light.pieces;
        hullSamples_ += light.samples;
    }
}

std::string radRecipe() {
    return "-subdiv " + std::to_string(kRadSubdivide);
}

double RadEstimate::ceilingPatches(double& samples, double* pieces) const {
    const double z = room_.ceiling;
    const Polygon ceiling{{double(room_.west), double(room_.south), z},
                          {double(room_.west), double(room_.north), z},
                          {double(room_.east), double(room_.north), z},
                          {double(room_.east), double(room_.south), z}};
    double patches = 0;
    for (const Polygon& piece : blockPieces(ceiling, blockSize_)) {
        const FaceLight light =
            faceLight(piece, textureAxes({0, 0, -1}), !room_.skyLit, patchBudget_);
        patches += light.patches;
        samples += light.samples;
        if (pieces) *pieces += room_.skyLit ? 1 : light.pieces;
    }
    return patches;
}

void RadEstimate::addHullFaces(TreeInputs& inputs) const {
    double samples = 0, ceiling = 0;
    ceilingPatches(samples, &ceiling);
    inputs.hullSky += wallEdges_;
    if (room_.skyLit) {
        inputs.hullSky += wallPieces_ + ceiling;
    } else {
        inputs.hullPieces += hullLitPieces_ + ceiling;
    }
}

// The hull's patches over the room: the ceiling, the walls and the pieces the tree cuts
// the walls into.
double RadEstimate::hullPatches(double ceiling) const {
    return 1.05 * ceiling + wallPatches_ + 0.5 * wallPieces_;
}

namespace {

// The patches and the bytes of light data weigh the hull's patches and samples as
// RadEstimate counts them and the tops as TreeEstimate does: the tree cuts each group of
// tops into several faces, each with a patch and a lightmap of its own, whose samples
// overlap along the cuts. The weights are found as the tree's (TreeEstimator); for the light
// data the largest ratio among the levels past a fifth of rad's limit, every level at most
// 1.6 times over.
constexpr double kPatchesPerHullPatch = 0.175, kPatchesPerGroup = 2.571, kPatchesPerPiece = 1.087,
                 kPatchesPerBlock = 5.558, kPatchesPerGentleEdge = 0.713, kPatchesPerSeam = 0,
                 kPatchesPerPieceSeam = 0.034;
constexpr double kBytesPerSample = 4.934, kBytesPerWideSample = 3.456, kBytesPerSeam = 4.627,
                 kBytesPerPieceSeam = 0, kBytesPerHullSample = 3.022, kBytesPerGroup = 0,
                 kBytesPerGentleEdge = 22.15;

}  // namespace

std::int64_t RadEstimate::patches(const TreeInputs& tops) const {
    double ceilingSamples = 0;
    const double ceiling = ceilingPatches(ceilingSamples);
    const std::array<double, kTreeTermCount> terms = treeTerms(tops);
    const double patches = kPatchesPerHullPatch * hullPatches(ceiling) +
                           kPatchesPerGroup * terms[std::size_t(TreeTerm::NarrowGroups)] +
                           kPatchesPerPiece * terms[std::size_t(TreeTerm::Pieces)] +
                           kPatchesPerBlock * tops.blocks +
                           kPatchesPerGentleEdge * tops.gentleEdges + kPatchesPerSeam * tops.seams +
                           kPatchesPerPieceSeam * tops.pieceSeams;
    return static_cast<std::int64_t>(std::ceil(patches));
}

double RadEstimate::lightBytesOf(const TreeInputs& tops, double ceilingSamples) const {
    return kBytesPerSample * (tops.samples - tops.wideSamples) +
           kBytesPerWideSample * tops.wideSamples + kBytesPerSeam * tops.seams +
           kBytesPerPieceSeam * tops.pieceSeams +
           kBytesPerHullSample * (hullSamples_ + ceilingSamples) +
           kBytesPerGroup * treeTerms(tops)[std::size_t(TreeTerm::NarrowGroups)] +
           kBytesPerGentleEdge * tops.gentleEdges;
}

std::int64_t RadEstimate::lightBytes(const TreeInputs& tops) const {
    double ceilingSamples = 0;
    ceilingPatches(ceilingSamples);
    return static_cast<std::int64_t>(std::ceil(lightBytesOf(tops, ceilingSamples)));
}

double RadEstimate::seconds(const TreeInputs& tops) const {
    double ceilingSamples = 0;
    const double skyLights =
        room_.skyLights ? 1.03 * hullPatches(ceilingPatches(ceilingSamples)) : 0;
    const double patches = double(this->patches(tops));
    return 1.0e-7 * patches * patches + 2.0e-7 * skyLights * lightBytesOf(tops, ceilingSamples) / 3;
}

}  // namespace morvane
