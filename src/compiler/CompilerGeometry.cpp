/*
 * Builds planes from three points, snaps them to nearby axes and whole distances, and cuts
 * polygons against them. A face begins as baseWinding's square and shrinks with each clipToFront
 * call that finds part of it behind the plane. Nothing is stored between calls: the caller owns
 * both polygon buffers and must go on with the pointers as the last clip left them.
 */
#include "compiler/CompilerGeometry.h"

#include <cmath>
#include <utility>

namespace morvane::compiler {

// The reciprocal, which the compiler divides out in double and rounds to single precision,
// is the same as the single-precision one.
float normalize(Vec3& v) {
    const float length = lengthOf(v);
    // Dividing by a zero length would give NaN components; the returned 0 lets the caller notice.
    if (length == 0) {
        v = {0, 0, 0};
        return 0;
    }
    v = scaled(v, 1.0f / length);
    return length;
}

// Both edges run from p1. When their cross product is zero, the normal and distance are zero too,
// so the caller has to test the normal.
Plane planeFromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    Plane plane{cross(minus(p0, p1), minus(p2, p1)), 0};
    normalize(plane.normal);
    plane.dist = dot(p0, plane.normal);
    return plane;
}

void snapNormal(Vec3& normal) {
    for (int axis = 0; axis < 3; ++axis) {
        for (const float direction : {1.0f, -1.0f}) {
            if (std::fabs(static_cast<double>(normal[axis] - direction)) < kNormalEpsilon) {
                normal = {0, 0, 0};
                normal[axis] = direction;
                return;
            }
        }
    }
}

void snapPlane(Plane& plane) {
    snapNormal(plane.normal);
    // The nearest whole number: 63.995 gives 64, only 0.005 away, and snaps; 63.98 is 0.02 away
    // and stays.
    const double nearest = std::floor(static_cast<double>(plane.dist) + 0.5);
    if (std::fabs(static_cast<double>(plane.dist) - nearest) < kDistEpsilon) {
        plane.dist = static_cast<float>(nearest);
    }
}

// Subtracting from zero, as the compiler does, makes a zero component +0, never -0.
Plane opposite(const Plane& plane) {
    const Vec3& n = plane.normal;
    return {{0.0f - n[0], 0.0f - n[1], 0.0f - n[2]}, -plane.dist};
}

namespace {

int majorAxis(const Vec3& normal) {
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(normal[k]) > std::fabs(normal[axis])) axis = k;
    }
    return axis;
}

}  // namespace

void baseWinding(const Plane& plane, Winding& out) {
    const Vec3& n = plane.normal;
    Vec3 up{0, 0, 0};
    // Starts from Z, or from X when the normal leans mostly to Z, so that removing the part along
    // the normal cannot leave a vector near zero.
    up[majorAxis(n) == 2 ? 0 : 2] = 1;
    const float along = dot(up, n);
    for (int k = 0; k < 3; ++k) up[k] = up[k] + -along * n[k];
    normalize(up);
    const Vec3 origin{plane.dist * n[0], plane.dist * n[1], plane.dist * n[2]};
    Vec3 right = cross(up, n);
    for (int k = 0; k < 3; ++k) {
        up[k] = kBaseWindingRange * up[k];
        right[k] = kBaseWindingRange * right[k];
    }
    for (int k = 0; k < 3; ++k) {
        out.points[0][k] = origin[k] - right[k] + up[k];
        out.points[1][k] = origin[k] + right[k] + up[k];
        out.points[2][k] = origin[k] + right[k] - up[k];
        out.points[3][k] = origin[k] - right[k] - up[k];
    }
    out.count = 4;
    out.overflowed = false;
}

namespace {

enum Side : std::uint8_t { kFront, kBack, kOn };

// Where the edge from a to b crosses the plane; an axial plane gives its distance exactly.
Vec3 crossing(const Vec3& a, const Vec3& b, float fraction, const Plane& plane) {
    Vec3 point;
    for (int k = 0; k < 3; ++k) {
        if (plane.normal[k] >= 1) {
            point[k] = plane.dist;
        } else if (plane.normal[k] <= -1) {
            point[k] = -plane.dist;
        } else {
            point[k] = a[k] + fraction * (b[k] - a[k]);
        }
    }
    return point;
}

}  // namespace

void clipToFront(Winding*& polygon, const Plane& plane, Winding*& spare) {
    Winding& w = *polygon;
    Winding& out = *spare;
    float dists[Winding::kMaxPoints + 1];
    Side sides[Winding::kMaxPoints + 1];
    int front = 0, back = 0;
    for (int i = 0; i < w.count; ++i) {
        dists[i] = dot(w.points[i], plane.normal) - plane.dist;
        sides[i] = dists[i] > 0 ? kFront : dists[i] < 0 ? kBack : kOn;
        front += sides[i] == kFront;
        back += sides[i] == kBack;
    }
    // Tested before the back count, so a polygon lying wholly in the plane ends up empty instead
    // of being kept.
    if (front == 0) {
        w.count = 0;
        return;
    }
    if (back == 0) return;
    dists[w.count] = dists[0];
    sides[w.count] = sides[0];
    out.count = 0;
    out.overflowed = w.overflowed;
    for (int i = 0; i < w.count; ++i) {
        // One corner can add two points, itself and a crossing, so there must be room for both.
        // Returning before the swap leaves the uncut polygon in place.
        if (out.count + 2 > Winding::kMaxPoints) {
            w.overflowed = true;
            return;
        }
        if (sides[i] != kBack) out.points[out.count++] = w.points[i];
        if (sides[i] == kOn || sides[i + 1] == kOn || sides[i + 1] == sides[i]) continue;
        // Distances 3 and -1 give 3 / 4, three quarters of the way to the next corner. The signs
        // differ here, so the divisor is not zero.
        const float fraction = dists[i] / (dists[i] - dists[i + 1]);
        const Vec3& next = w.points[(i + 1) % w.count];
        out.points[out.count++] = crossing(w.points[i], next, fraction, plane);
    }
    std::swap(polygon, spare);
}

}  // namespace morvane::compiler
