#include "mapgen/LevelEntities.h"

#include <algorithm>
#include <cmath>

namespace morvane {
namespace {

struct Point2 {
    double x, y;
};

// The part of a convex polygon on the side of x = limit (or y = limit) that `keep` wants.
template <typename Keep, typename Cross>
std::vector<Point2> clipped(const std::vector<Point2>& polygon, Keep keep, Cross cross) {
    std::vector<Point2> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point2& a = polygon[i];
        const Point2& b = polygon[(i + 1) % polygon.size()];
        if (keep(a)) out.push_back(a);
        if (keep(a) != keep(b)) out.push_back(cross(a, b));
    }
    return out;
}

std::vector<Point2> clippedToArea(std::vector<Point2> polygon, const Area& area) {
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
    polygon = clipped(
        polygon, [&](const Point2& p) { return p.x >= area.x0; }, atX(area.x0));
    polygon = clipped(
        polygon, [&](const Point2& p) { return p.x <= area.x1; }, atX(area.x1));
    polygon = clipped(
        polygon, [&](const Point2& p) { return p.y >= area.y0; }, atY(area.y0));
    return clipped(
        polygon, [&](const Point2& p) { return p.y <= area.y1; }, atY(area.y1));
}

// The highest point of one top face over the area: a plane's highest point over a convex
// polygon is one of its corners.
std::optional<double> highestOver(const TopTriangle& top, const Area& area) {
    const MapVector& a = top.points[0];
    const MapVector& b = top.points[1];
    const MapVector& c = top.points[2];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double nz = ux * vy - uy * vx;
    if (nz == 0) return std::nullopt;  // seen edge-on from above: no top to stand on
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz;
    const auto heightAt = [&](const Point2& p) {
        return a.z - (nx * (p.x - a.x) + ny * (p.y - a.y)) / nz;
    };
    std::optional<double> highest;
    for (const Point2& p : clippedToArea(
             {{1.0 * a.x, 1.0 * a.y}, {1.0 * b.x, 1.0 * b.y}, {1.0 * c.x, 1.0 * c.y}}, area)) {
        highest = std::max(highest.value_or(heightAt(p)), heightAt(p));
    }
    return highest;
}

// The columns (or rows) whose cells overlap low..high, for vertices at first + k * step.
std::pair<std::int32_t, std::int32_t> cellsOver(double low, double high, double first, double step,
                                                std::int32_t cells) {
    if (step == 0 || cells <= 0) return {0, cells - 1};
    double a = (low - first) / step, b = (high - first) / step;
    if (a > b) std::swap(a, b);
    const double from = std::max(std::floor(a) - 1, 0.0);
    const double to = std::min(std::ceil(b), static_cast<double>(cells - 1));
    return {static_cast<std::int32_t>(from), static_cast<std::int32_t>(to)};
}

}  // namespace

GridSurface::GridSurface(std::int32_t columns, std::int32_t rows, VertexTop vertexTop)
    : columns_(columns), rows_(rows), vertexTop_(std::move(vertexTop)) {}

void GridSurface::forTopsOver(const Area& area,
                              const std::function<void(const TopTriangle&)>& visit) const {
    if (columns_ <= 0 || rows_ <= 0) return;
    const MapVector origin = vertexTop_(0, 0);
    const double stepX = vertexTop_(1, 0).x - origin.x;
    const double stepY = vertexTop_(0, 1).y - origin.y;
    const auto [c0, c1] = cellsOver(area.x0, area.x1, origin.x, stepX, columns_);
    const auto [r0, r1] = cellsOver(area.y0, area.y1, origin.y, stepY, rows_);
    for (std::int32_t r = r0; r <= r1; ++r) {
        for (std::int32_t c = c0; c <= c1; ++c) {
            const MapVector front = vertexTop_(c, r + 1), back = vertexTop_(c, r);
            const MapVector backNext = vertexTop_(c + 1, r), frontNext = vertexTop_(c + 1, r + 1);
            visit({{front, back, backNext}});
            visit({{front, backNext, frontNext}});
        }
    }
}

std::optional<double> highestTop(const TerrainSurface& surface, const Area& area) {
    std::optional<double> highest;
    surface.forTopsOver(area, [&](const TopTriangle& top) {
        const std::optional<double> z = highestOver(top, area);
        if (z) highest = std::max(highest.value_or(*z), *z);
    });
    return highest;
}

std::optional<MapVector> playerStartAt(const TerrainSurface& surface, std::int32_t x,
                                       std::int32_t y) {
    const double h = kPlayerHalfWidth;
    const std::optional<double> ground = highestTop(surface, {x - h, y - h, x + h, y + h});
    if (!ground) return std::nullopt;
    const auto feet = static_cast<std::int32_t>(std::ceil(*ground)) + 1;
    MapVector origin{x, y, feet + kPlayerFeetBelowOrigin};
    if (origin.x == 0 && origin.y == 0 && origin.z == 0) origin.z = 1;
    return origin;
}

std::vector<PointLight> terrainLights(const TerrainSurface& surface, const Area& area,
                                      std::int32_t highestZ, const LightRule& rule) {
    const auto cellsAlong = [&](double length) {
        return std::max(1, static_cast<std::int32_t>(std::ceil(length / rule.spacing)));
    };
    const std::int32_t columns = cellsAlong(area.x1 - area.x0);
    const std::int32_t rows = cellsAlong(area.y1 - area.y0);
    const double width = (area.x1 - area.x0) / columns, depth = (area.y1 - area.y0) / rows;
    std::vector<PointLight> lights;
    for (std::int32_t i = 0; i < columns; ++i) {
        for (std::int32_t j = 0; j < rows; ++j) {
            const Area cell{area.x0 + i * width, area.y0 + j * depth, area.x0 + (i + 1) * width,
                            area.y0 + (j + 1) * depth};
            const std::optional<double> ground = highestTop(surface, cell);
            if (!ground) continue;
            const auto z = static_cast<std::int32_t>(std::ceil(*ground)) + rule.height;
            lights.push_back({{static_cast<std::int32_t>(std::lround((cell.x0 + cell.x1) / 2)),
                               static_cast<std::int32_t>(std::lround((cell.y0 + cell.y1) / 2)),
                               std::min(z, highestZ)},
                              rule.value});
        }
    }
    return lights;
}

}  // namespace morvane
