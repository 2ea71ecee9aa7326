#include "MeshCheck.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace morvane::testing {
namespace {

using mesh::GridTriangle;
using mesh::HeightGrid;
using mesh::TriangleMesh;

struct Point {
    std::int64_t x, y;
};

Point pointOf(const HeightGrid& grid, std::uint32_t v) {
    return {v % std::uint32_t(grid.cellsX + 1), v / std::uint32_t(grid.cellsX + 1)};
}

std::int64_t cross(Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

std::string name(Point p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

std::int64_t heightAt(const HeightGrid& grid, Point p) {
    return grid.heights[std::size_t(p.y * (grid.cellsX + 1) + p.x)];
}

// Net count of one lattice step from `from` in direction (dx, dy), stored under the
// step's lower end so that both directions meet.
using Steps = std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>, int>;

void addEdge(Steps& steps, Point a, Point b, int sign) {
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    const std::int64_t g = std::gcd(std::llabs(dx), std::llabs(dy));
    const std::int64_t sx = dx / g, sy = dy / g;
    for (std::int64_t s = 0; s < g; ++s) {
        Point from{a.x + s * sx, a.y + s * sy};
        const bool forward = sx > 0 || (sx == 0 && sy > 0);
        if (forward) {
            steps[{from.x, from.y, sx, sy}] += sign;
        } else {
            steps[{from.x + sx, from.y + sy, -sx, -sy}] -= sign;
        }
    }
}

}  // namespace

std::string coverageFault(const HeightGrid& grid, const TriangleMesh& mesh) {
    const std::uint64_t vertices = std::uint64_t(grid.cellsX + 1) * std::uint64_t(grid.cellsY + 1);
    Steps steps;
    for (const GridTriangle& t : mesh.triangles) {
        Point p[3];
        for (int k = 0; k < 3; ++k) {
            if (t.corner[k] >= vertices)
                return "corner " + std::to_string(t.corner[k]) + " off the grid";
            p[k] = pointOf(grid, t.corner[k]);
        }
        if (cross(p[0], p[1], p[2]) <= 0)
            return "triangle at " + name(p[0]) + " not in positive turn";
        for (int k = 0; k < 3; ++k) addEdge(steps, p[k], p[(k + 1) % 3], 1);
    }
    const Point rim[4] = {{0, 0}, {grid.cellsX, 0}, {grid.cellsX, grid.cellsY}, {0, grid.cellsY}};
    for (int k = 0; k < 4; ++k) addEdge(steps, rim[k], rim[(k + 1) % 4], -1);
    for (const auto& [step, count] : steps) {
        if (count != 0) {
            return "edges do not close up at " + name({std::get<0>(step), std::get<1>(step)}) +
                   ": gap or overlap";
        }
    }
    return {};
}

std::string junctionFault(const HeightGrid& grid, const TriangleMesh& mesh) {
    std::set<std::uint32_t> corners;
    for (const GridTriangle& t : mesh.triangles) corners.insert(t.corner, t.corner + 3);
    for (const GridTriangle& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const Point a = pointOf(grid, t.corner[k]), b = pointOf(grid, t.corner[(k + 1) % 3]);
            const std::int64_t g = std::gcd(std::llabs(b.x - a.x), std::llabs(b.y - a.y));
            for (std::int64_t s = 1; s < g; ++s) {
                const Point p{a.x + s * (b.x - a.x) / g, a.y + s * (b.y - a.y) / g};
                const std::uint32_t v = std::uint32_t(p.y * (grid.cellsX + 1) + p.x);
                if (corners.count(v) == 0) continue;
                if (heightAt(grid, p) * g != (g - s) * heightAt(grid, a) + s * heightAt(grid, b)) {
                    return "vertex " + name(p) + " on the edge " + name(a) + "-" + name(b) +
                           " at another height";
                }
            }
        }
    }
    return {};
}

std::string errorFault(const HeightGrid& grid, const TriangleMesh& mesh, std::int64_t maxError) {
    for (const GridTriangle& t : mesh.triangles) {
        Point p[3];
        std::int64_t h[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = pointOf(grid, t.corner[k]);
            h[k] = heightAt(grid, p[k]);
        }
        const std::int64_t area = cross(p[0], p[1], p[2]);
        const std::int64_t x0 = std::min({p[0].x, p[1].x, p[2].x}),
                           x1 = std::max({p[0].x, p[1].x, p[2].x});
        const std::int64_t y0 = std::min({p[0].y, p[1].y, p[2].y}),
                           y1 = std::max({p[0].y, p[1].y, p[2].y});
        for (std::int64_t y = y0; y <= y1; ++y) {
            for (std::int64_t x = x0; x <= x1; ++x) {
                const Point q{x, y};
                const std::int64_t w0 = cross(p[1], p[2], q), w1 = cross(p[2], p[0], q);
                const std::int64_t w2 = cross(p[0], p[1], q);
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const std::int64_t surface = w0 * h[0] + w1 * h[1] + w2 * h[2];
                if (std::llabs(surface - heightAt(grid, q) * area) > maxError * area) {
                    return "surface off by more than " + std::to_string(maxError) + " at " +
                           name(q);
                }
            }
        }
    }
    return {};
}

}  // namespace morvane::testing
