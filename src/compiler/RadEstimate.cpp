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
    double patches = 0, samples = 0;
};
FaceLight faceLight(const Polygon& face, const TextureAxes& axes, bool lit, double budget) {
    if (!lit) return {patchCount(face, budget), 0};
    std::vector<Polygon> pieces;
    addLightmapPieces(face, axes, pieces);
    FaceLight light;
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

RadEstimate::RadEstimate(const HullRoom& room, std::int32_t blockSize, std::int64_t patchLimit)
    : room_(room), blockSize_(blockSize), patchBudget_(2.0 * double(patchLimit)) {}

double RadEstimate::budget() const {
    return std::max(1.0, patchBudget_ - topPatches_ - wallPatches_);
}

void RadEstimate::addTop(const MapVector& a, const MapVector& b, const MapVector& c) {
    const Polygon top{pointOf(a), pointOf(b), pointOf(c)};
    const TextureAxes axes = textureAxes(upwardNormal(top[0], top[1], top[2]));
    for (const Polygon& piece : blockPieces(top, blockSize_)) {
        topPatches_ += patchCount(piece, budget());
        topSamples_ += sampleCount(piece, axes);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const Point& p = top[i];
        const Point& q = top[(i + 1) % 3];
        perimeter_ += std::hypot(q[0] - p[0], q[1] - p[1]);
    }
    ++terrainBrushes_;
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
    const double top = room_.ceiling;
    const Polygon wall{
        pointOf(a), pointOf(b), {double(b.x), double(b.y), top}, {double(a.x), double(a.y), top}};
    const TextureAxes axes = textureAxes(acrossX ? Point{1, 0, 0} : Point{0, 1, 0});
    for (const Polygon& piece : blockPieces(wall, blockSize_)) {
        const FaceLight light = faceLight(piece, axes, !room_.skyLit, budget());
        wallPatches_ += light.patches;
        wallPieces_ += 1;
        hullSamples_ += light.samples;
    }
}

std::string radRecipe() {
    return "-subdiv " + std::to_string(kRadSubdivide);
}

double RadEstimate::ceilingPatches(double& samples) const {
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
    }
    return patches;
}

// The hull's patches over the room: the ceiling, the walls and the pieces the tree cuts
// the walls into.
double RadEstimate::hullPatches(double ceiling) const {
    return 1.05 * ceiling + wallPatches_ + 0.5 * wallPieces_;
}

double RadEstimate::lightSamples(double ceilingSamples) const {
    return topSamples_ + 0.18 * perimeter_ + hullSamples_ + ceilingSamples;
}

std::int64_t RadEstimate::patches() const {
    double ceilingSamples = 0;
    const double ceiling = ceilingPatches(ceilingSamples);
    const double patches = 1.03 * (hullPatches(ceiling) + topPatches_ +
                                   2.0 * double(terrainBrushes_) + 0.0035 * perimeter_);
    return static_cast<std::int64_t>(std::ceil(patches));
}

std::int64_t RadEstimate::lightBytes() const {
    double ceilingSamples = 0;
    ceilingPatches(ceilingSamples);
    return static_cast<std::int64_t>(std::ceil(3 * 1.03 * lightSamples(ceilingSamples)));
}

double RadEstimate::seconds() const {
    double ceilingSamples = 0;
    const double skyLights =
        room_.skyLights ? 1.03 * hullPatches(ceilingPatches(ceilingSamples)) : 0;
    const double patches = double(this->patches());
    return 1.0e-7 * patches * patches + 2.0e-7 * skyLights * 1.03 * lightSamples(ceilingSamples);
}

}  // namespace morvane
