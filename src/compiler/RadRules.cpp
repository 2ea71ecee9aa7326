/*
 * Counts what a face costs in the light stage by plain geometry on its corner points. The patch
 * count is recursive: it measures the polygon's box, cuts the polygon at the middle and adds up
 * both halves under a shrinking budget. For lightmaps, a polygon's extent along a texture axis is
 * measured first, then rounded out to sample steps. The functions share no state and leave their
 * input unchanged.
 */
#include "compiler/RadRules.h"

#include <algorithm>
#include <cmath>

namespace morvane {

std::pair<RadPolygon, RadPolygon> splitAtAxis(const RadPolygon& polygon, int axis, double at) {
    RadPolygon front, back;
    const std::size_t n = polygon.size();
    const auto side = [&](const RadPoint& p) {
        const double d = p[std::size_t(axis)] - at;
        return d > kRadOnPlane ? 1 : d < -kRadOnPlane ? -1 : 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const RadPoint& p = polygon[i];
        const RadPoint& q = polygon[(i + 1) % n];
        const int s = side(p), t = side(q);
        if (s >= 0) front.push_back(p);
        if (s <= 0) back.push_back(p);
        // Only an edge whose ends lie clear of the plane on opposite sides gets a new point; an
        // end on the plane has already gone to both parts.
        if (s == 0 || t == 0 || s == t) continue;
        const double dp = p[std::size_t(axis)] - at, dq = q[std::size_t(axis)] - at;
        // The distances have opposite signs, so the divisor is never 0: with dp = -8 and dq = 24,
        // f = -8 / -32 = 0.25, a quarter of the way from p to q.
        const double f = dp / (dp - dq);
        RadPoint middle;
        for (std::size_t k = 0; k < 3; ++k) middle[k] = p[k] + f * (q[k] - p[k]);
        // Set outright, since the interpolation may round slightly off the plane.
        middle[std::size_t(axis)] = at;
        front.push_back(middle);
        back.push_back(middle);
    }
    return {front, back};
}

namespace {

// Halving a box of float coordinates narrows it to the patch size within some 130 halvings
// an axis: past this depth a face's coordinates hold no box that halving narrows.
constexpr int kDeepestHalving = 1000;

double patchesOf(const RadPolygon& polygon, double subdivide, double budget, int depth) {
    if (polygon.empty() || budget <= 1 || depth > kDeepestHalving) return 1;
    for (int axis = 0; axis < 3; ++axis) {
        double low = kRadBogusRange, high = -kRadBogusRange;
        for (const RadPoint& p : polygon) {
            low = std::min(low, p[std::size_t(axis)]);
            high = std::max(high, p[std::size_t(axis)]);
        }
        if (high - low > subdivide + 1) {
            const double middle = (low + high) / 2;
            // With no point clear of the middle on one side (far out, past rad's range or
            // where the middle rounds to an end), rad is left without one of the halves:
            // halving would go on without narrowing the box.
            bool ahead = false, behind = false;
            for (const RadPoint& p : polygon) {
                ahead = ahead || p[std::size_t(axis)] - middle > kRadOnPlane;
                behind = behind || p[std::size_t(axis)] - middle < -kRadOnPlane;
            }
            if (!ahead || !behind) return 1;
            const auto [front, back] = splitAtAxis(polygon, axis, middle);
            // Keeps one of the budget back for the other half, which counts as at least 1. With
            // patches of 64, a face of 200 by 64 is cut into 100s, then 50s: 4 patches.
            const double first = patchesOf(front, subdivide, budget - 1, depth + 1);
            return first + patchesOf(back, subdivide, budget - first, depth + 1);
        }
    }
    return 1;
}

}  // namespace

double radPatchCount(const RadPolygon& polygon, double subdivide, double budget) {
    return patchesOf(polygon, subdivide, budget, 0);
}

std::pair<double, double> extentAlong(const RadPolygon& polygon, const RadPoint& axis,
                                      double offset) {
    // An empty polygon returns these as they stand, low above high.
    double low = kRadBogusRange, high = -kRadBogusRange;
    for (const RadPoint& p : polygon) {
        const double value = p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2] + offset;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    return {low, high};
}

double lightmapSamplesAlong(double low, double high, double slack) {
    // From 10 to 50 without slack: ceil(3.125) - floor(0.625) + 1 = 4 - 0 + 1 = 5 samples.
    return std::ceil(high / kLightmapStep - slack) - std::floor(low / kLightmapStep + slack) + 1;
}

RadPolygon withoutColinearPoints(const RadPolygon& polygon) {
    const std::size_t n = polygon.size();
    const auto direction = [](const RadPoint& from, const RadPoint& to) {
        RadPoint d{to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A repeated point has no direction; the zero vector makes the product below 0, which
        // keeps the corner.
        if (length == 0) return RadPoint{0, 0, 0};
        const double inverse = 1.0 / length;
        return RadPoint{d[0] * inverse, d[1] * inverse, d[2] * inverse};
    };
    RadPolygon kept;
    for (std::size_t i = 0; i < n; ++i) {
        const RadPoint ahead = direction(polygon[i], polygon[(i + 1) % n]);
        const RadPoint behind = direction(polygon[(i + n - 1) % n], polygon[i]);
        // The product is the cosine of the turn at this corner: a turn under about 2.6 degrees
        // counts as straight.
        if (ahead[0] * behind[0] + ahead[1] * behind[1] + ahead[2] * behind[2] < 0.999)
            kept.push_back(polygon[i]);
    }
    return kept;
}

}  // namespace morvane
