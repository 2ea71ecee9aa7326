// Plane and polygon arithmetic in the single precision and the operation order of the
// Quake 2 map compiler, so that planes and polygon corners derived here round as its own
// do: which planes it merges and which bevels it adds are decided by those roundings.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace morvane::compiler {

using Vec3 = std::array<float, 3>;

struct Plane {
    Vec3 normal;
    float dist;
};

// The compiler's tolerances: planes closer than these are one plane.
constexpr double kNormalEpsilon = 0.00001;
constexpr double kDistEpsilon = 0.01;
// Half the side of the square its polygons start from before they are clipped.
constexpr float kBaseWindingRange = 1048576.0f;

inline float dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 minus(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline Vec3 scaled(const Vec3& v, float factor) {
    return {v[0] * factor, v[1] * factor, v[2] * factor};
}
// The length summed in single precision, its root rounded to single precision: the
// compiler takes the root in double, which rounds the same.
inline float lengthOf(const Vec3& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Scales v to length 1 and returns its length before; a zero vector stays zero.
float normalize(Vec3& v);

// The plane through p0, p1, p2 facing (p0 - p1) x (p2 - p1), not yet snapped.
Plane planeFromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2);

// A normal within kNormalEpsilon of an axis becomes that axis exactly.
void snapNormal(Vec3& normal);
// snapNormal, and a distance within kDistEpsilon of a whole number becomes it.
void snapPlane(Plane& plane);

inline bool planesMatch(const Plane& stored, const Plane& wanted) {
    const auto near = [](float a, float b, double epsilon) {
        return std::fabs(static_cast<double>(a - b)) < epsilon;
    };
    return near(stored.dist, wanted.dist, kDistEpsilon) &&
           near(stored.normal[0], wanted.normal[0], kNormalEpsilon) &&
           near(stored.normal[1], wanted.normal[1], kNormalEpsilon) &&
           near(stored.normal[2], wanted.normal[2], kNormalEpsilon);
}

Plane opposite(const Plane& plane);

// A convex polygon of at most kMaxPoints corners; a clip that would need more leaves it
// unchanged and marks it overflowed (the compiler stops on such a brush).
struct Winding {
    static constexpr int kMaxPoints = 64;
    std::array<Vec3, kMaxPoints> points;
    int count = 0;
    bool overflowed = false;
};

// The huge square on the plane that clipping cuts down to a brush face.
void baseWinding(const Plane& plane, Winding& out);
// Keeps the part of *w in front of the plane (all of it when nothing is behind, none when
// nothing is in front). A cut polygon is built in *spare, and the two pointers swap.
void clipToFront(Winding*& w, const Plane& plane, Winding*& spare);

}  // namespace morvane::compiler
