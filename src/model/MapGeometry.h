// The small pieces a level is composed of, in map units: points, axis-aligned boxes,
// and the optional fields a face may carry after its texture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace morvane {

struct MapVector {
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
};

// A point between whole units, for the few entities whose origins are directions.
struct ExactPoint {
    double x;
    double y;
    double z;
};

// An axis-aligned box brush from its lowest to its highest corner.
struct BoxBrush {
    MapVector min;
    MapVector max;
};

// The plane lines of a triangular prism by its corners, 0 1 2 the top P0 P1 P2 and 3 4 5
// the bottom Q0 Q1 Q2 below them: the sides through P0-P2, P2-P1 and P1-P0, the top and
// the bottom. With P0 P1 P2 clockwise seen from above, each plane's normal
// (p1 - p2) x (p3 - p2) points out of the brush.
constexpr int kPrismPlaneCorners[5][3] = {{0, 2, 5}, {2, 1, 4}, {1, 0, 3}, {0, 1, 2}, {3, 5, 4}};

// Hands each of a prism's plane lines to visit(k, p0, p1, p2), k in kPrismPlaneCorners'
// order, from the prism's six corners (top then bottom) of any kind of point.
template <typename Corner, typename Visit>
void forEachPrismPlane(const Corner* const* corners, Visit&& visit) {
    for (std::size_t k = 0; k < 5; ++k) {
        const int* p = kPrismPlaneCorners[k];
        visit(k, *corners[p[0]], *corners[p[1]], *corners[p[2]]);
    }
}

// The three points of each of a box's six plane lines, west, east, south, north, bottom,
// top, ordered so that each plane's normal points out of the box.
inline std::array<std::array<MapVector, 3>, 6> boxPlanePoints(const BoxBrush& box) {
    const MapVector& a = box.min;
    const MapVector& b = box.max;
    return {{
        {{{a.x, a.y, b.z}, {a.x, a.y, a.z}, {a.x, b.y, a.z}}},
        {{{b.x, b.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}}},
        {{{b.x, a.y, a.z}, {a.x, a.y, a.z}, {a.x, a.y, b.z}}},
        {{{a.x, b.y, b.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}}},
        {{{a.x, b.y, a.z}, {a.x, a.y, a.z}, {b.x, a.y, a.z}}},
        {{{b.x, a.y, b.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}}},
    }};
}

// The axis a plane's normal lies closest to, as the compilers choose a face's texture
// axes (and the axes they cut it along): Z on ties, then X.
enum class NormalAxis { X, Y, Z };

inline NormalAxis dominantAxis(double nx, double ny, double nz) {
    const double x = nx < 0 ? -nx : nx, y = ny < 0 ? -ny : ny, z = nz < 0 ? -nz : nz;
    if (z >= x && z >= y) return NormalAxis::Z;
    return x >= y ? NormalAxis::X : NormalAxis::Y;
}

// The normal (p0 - p1) x (p2 - p1) of a plane line, in doubles: the products of 32-bit
// coordinates' differences pass 64 bits.
inline std::array<double, 3> planeNormal(const MapVector& p0, const MapVector& p1,
                                         const MapVector& p2) {
    const double u[3] = {double(p0.x) - p1.x, double(p0.y) - p1.y, double(p0.z) - p1.z};
    const double v[3] = {double(p2.x) - p1.x, double(p2.y) - p1.y, double(p2.z) - p1.z};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// The contents, surface flags and value a plane line may end with.
struct FaceSurface {
    std::uint32_t contents;
    std::uint32_t flags;
    std::int32_t value;
};

// Detail brushes do not split the compiler's visibility clusters.
constexpr FaceSurface kDetailSurface{134217728, 0, 0};
// Faces through which the sky is seen.
constexpr FaceSurface kSkySurface{0, 4, 0};
// The surface flag of faces that give off light, their value the light.
constexpr std::uint32_t kLightFlag = 1;
// The surface flag of faces the compiler makes nothing of: no face, no lightmap.
constexpr std::uint32_t kNodrawFlag = 128;

}  // namespace morvane
