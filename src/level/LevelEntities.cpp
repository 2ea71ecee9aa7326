#include "level/LevelEntities.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace morvane {
namespace {

struct Point2 {
    double x, y;
};

// A convex polygon of at most a triangle's corners and one more per clipping line.
struct Polygon {
    std::array<Point2, 8> corners;
    std::size_t size = 0;
};

// The part of a convex polygon on the side of x = limit (or y = limit) that `keep` wants.
template <typename Keep, typename Cross>
Polygon clipped(const Polygon& polygon, Keep keep, Cross cross) {
    Polygon out;
    for (std::size_t i = 0; i < polygon.size; ++i) {
        const Point2& a = polygon.corners[i];
        const Point2& b = polygon.corners[(i + 1) % polygon.size];
        if (keep(a)) out.corners[out.size++] = a;
        if (keep(a) != keep(b)) out.corners[out.size++] = cross(a, b);
    }
    return out;
}

Polygon clippedToArea(const Polygon& polygon, const Area& area) {
    const auto atX = [](double x) {
        return [x](const Point2& a, const Point2& b) {
            return Point2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](double y) {
        return [y](const Point2& a, const Point2& b) {
            return Point2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    Polygon p = clipped(
        polygon, [&](const Point2& q) { return q.x >= area.x0; }, atX(area.x0));
    p = clipped(
        p, [&](const Point2& q) { return q.x <= area.x1; }, atX(area.x1));
    p = clipped(
        p, [&](const Point2& q) { return q.y >= area.y0; }, atY(area.y0));
    return clipped(
        p, [&](const Point2& q) { return q.y <= area.y1; }, atY(area.y1));
}

}  // namespace

double uprightness(const MapVector& a, const MapVector& b, const MapVector& c) {
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    return length > 0 ? std::fabs(nz) / length : 0;
}

// A plane's highest point over a convex polygon is one of its corners.
std::optional<double> highestOver(const TopTriangle& top, const Area& area) {
    const MapVector& a = top.points[0];
    const MapVector& b = top.points[1];
    const MapVector& c = top.points[2];
    // Differences of 32-bit coordinates need more than 32 bits.
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double nz = ux * vy - uy * vx;
    if (nz == 0) return std::nullopt;  // seen edge-on from above: no top to stand on
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz;
    const auto heightAt = [&](const Point2& p) {
        return a.z - (nx * (p.x - a.x) + ny * (p.y - a.y)) / nz;
    };
    // Most areas lie wholly on one side of an edge of a large face: beyond it, the face is
    // not over the area; inside all three, the area is highest at one of its corners.
    const Point2 areaCorners[] = {
        {area.x0, area.y0}, {area.x1, area.y0}, {area.x1, area.y1}, {area.x0, area.y1}};
    bool allInside = true;
    for (const auto& [from, to] : {std::pair(a, b), std::pair(b, c), std::pair(c, a)}) {
        int inside = 0, outside = 0;
        for (const Point2& p : areaCorners) {
            const double side = ((double(to.x) - from.x) * (p.y - from.y) -
                                 (double(to.y) - from.y) * (p.x - from.x)) *
                                nz;
            inside += side >= 0;
            outside += side < 0;
        }
        if (outside == 4) return std::nullopt;
        allInside = allInside && inside == 4;
    }
    if (allInside) {
        double highest = heightAt(areaCorners[0]);
        for (const Point2& corner : areaCorners) highest = std::max(highest, heightAt(corner));
        return highest;
    }
    Polygon triangle;
    triangle.corners[0] = {double(a.x), double(a.y)};
    triangle.corners[1] = {double(b.x), double(b.y)};
    triangle.corners[2] = {double(c.x), double(c.y)};
    triangle.size = 3;
    const Polygon inside = clippedToArea(triangle, area);
    std::optional<double> highest;
    for (std::size_t i = 0; i < inside.size; ++i) {
        const double z = heightAt(inside.corners[i]);
        highest = std::max(highest.value_or(z), z);
    }
    return highest;
}

Area playerFootprint(std::int32_t x, std::int32_t y, const PlayerBox& player) {
    const double h = player.halfWidth;
    return {x - h, y - h, x + h, y + h};
}

MapVector playerStartOn(double ground, std::int32_t x, std::int32_t y, const PlayerBox& player) {
    const auto feet = static_cast<std::int32_t>(std::ceil(ground)) + 1;
    MapVector origin{x, y, feet + player.belowOrigin};
    if (origin.x == 0 && origin.y == 0 && origin.z == 0) origin.z = 1;
    return origin;
}

namespace {

// The lattice of light cells along one axis: runs of whole grid cells, each at most the
// rule's spacing wide where the cells allow it, and no more of them than fit the
// compiler's world at that spacing.
std::vector<std::int32_t> latticeBounds(std::int32_t cells, std::int32_t units, std::int64_t world,
                                        const LightRule& rule) {
    const std::int64_t mostAlong = 2 * world / rule.spacing + 1;
    const std::int64_t size = units < 0 ? -std::int64_t{units} : units;
    const std::int64_t perLight =
        size == 0 ? cells : std::max<std::int64_t>(1, rule.spacing / size);
    const std::int64_t count =
        std::min(mostAlong, std::max<std::int64_t>(1, (cells + perLight - 1) / perLight));
    std::vector<std::int32_t> bounds;
    for (std::int64_t k = 0; k <= count; ++k) {
        bounds.push_back(static_cast<std::int32_t>(k * cells / count));
    }
    return bounds;
}

// Where a run of vertices from `from` to `to` lies along one axis of the map.
std::pair<double, double> span(std::int32_t from, std::int32_t to, std::int32_t units,
                               std::int32_t shift, bool falling) {
    const std::int64_t sign = falling ? -1 : 1;
    const double a = double(sign * from * units + shift), b = double(sign * to * units + shift);
    return {std::min(a, b), std::max(a, b)};
}

}  // namespace

LightLattice lightLattice(const GenerationSettings& s, std::int64_t world, const LightRule& rule) {
    return {latticeBounds(s.fieldsX, s.unitsX, world, rule),
            latticeBounds(s.fieldsY, s.unitsY, world, rule)};
}

std::vector<Area> latticeAreas(const LightLattice& lattice, const GenerationSettings& s,
                               const MapVector& shift) {
    std::vector<Area> areas;
    for (std::size_t r = 0; r + 1 < lattice.rows.size(); ++r) {
        const auto [y0, y1] = span(lattice.rows[r], lattice.rows[r + 1], s.unitsY, shift.y, true);
        for (std::size_t c = 0; c + 1 < lattice.columns.size(); ++c) {
            const auto [x0, x1] =
                span(lattice.columns[c], lattice.columns[c + 1], s.unitsX, shift.x, false);
            areas.push_back({x0, y0, x1, y1});
        }
    }
    return areas;
}

std::vector<PointLight> latticeLights(const LightLattice& lattice, const GenerationSettings& s,
                                      const MapVector& shift,
                                      const std::vector<std::optional<double>>& ground,
                                      std::int32_t highestZ, const LightRule& rule) {
    const std::vector<std::int32_t>& columns = lattice.columns;
    const std::vector<std::int32_t>& rows = lattice.rows;
    std::vector<PointLight> lights;
    std::size_t area = 0;
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        for (std::size_t c = 0; c + 1 < columns.size(); ++c, ++area) {
            if (!ground[area]) continue;
            const std::int64_t x = (std::int64_t{columns[c]} + columns[c + 1]) * s.unitsX / 2;
            const std::int64_t y = -((std::int64_t{rows[r]} + rows[r + 1]) * s.unitsY / 2);
            const std::int64_t z =
                static_cast<std::int64_t>(std::ceil(*ground[area])) + rule.height;
            lights.push_back(
                {{static_cast<std::int32_t>(x + shift.x), static_cast<std::int32_t>(y + shift.y),
                  static_cast<std::int32_t>(std::min<std::int64_t>(z, highestZ))},
                 rule.value});
        }
    }
    return lights;
}

}  // namespace morvane
