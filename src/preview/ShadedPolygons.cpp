#include "preview/ShadedPolygons.h"

#include <algorithm>
#include <cmath>

namespace morvane {
namespace {

constexpr SurfaceColor kFlatShade = surfaceRgb(215, 180, 0);
constexpr SurfaceColor kOutline = surfaceRgb(128, 128, 128);

struct Vector3 {
    double x;
    double y;
    double z;
};

// The edge from vertex a to vertex b, the grid and the height range each one unit long.
Vector3 unitEdge(const GenerationSettings& s, double dz, const SurfacePoint& a, double ha,
                 const SurfacePoint& b, double hb) {
    return {double(b.x - a.x) / double(s.fieldsX), double(b.y - a.y) / double(s.fieldsY),
            (hb - ha) / dz};
}

template <int Count>
void drawShadedPolygon(const PreviewScene& scene, const SurfacePoint (&grid)[Count]) {
    SurfacePoint corners[Count];
    for (int i = 0; i < Count; ++i) {
        const auto corner = projectVertex(scene, grid[i].x, grid[i].y);
        if (!corner) return;
        corners[i] = *corner;
    }
    const SurfacePoint deciding[3] = {grid[0], grid[1], grid[2]};
    DrawingSurface& surface = scene.surface;
    const SurfaceObject brush = surface.createSolidBrush(polygonShade(scene, deciding));
    const SurfaceObject previousBrush = surface.select(brush);
    const SurfaceObject pen = surface.createPen(kOutline);
    const SurfaceObject previousPen = surface.select(pen);
    surface.polygon(corners, Count);
    surface.deleteObject(surface.select(previousPen));
    surface.deleteObject(surface.select(previousBrush));
}

}  // namespace

SurfaceColor polygonShade(const PreviewScene& scene, const SurfacePoint (&grid)[3]) {
    const GenerationSettings& s = scene.settings;
    // With zHigh equal to zLow every height is the same and the slope is 0/0.
    const std::int64_t span = std::int64_t{s.zHigh} - s.zLow;
    if (span == 0) return kFlatShade;
    const double dz = double(span);
    double h[3];
    for (int i = 0; i < 3; ++i) h[i] = double(sceneVertexHeight(scene, grid[i].x, grid[i].y));
    const Vector3 u = unitEdge(s, dz, grid[0], h[0], grid[1], h[1]);
    const Vector3 v = unitEdge(s, dz, grid[0], h[0], grid[2], h[2]);
    const double nx = v.y * u.z - v.z * u.y;
    const double ny = v.z * u.x - v.x * u.z;
    const double nz = v.x * u.y - v.y * u.x;
    const double length = std::sqrt((nx * nx + nz * nz) + ny * ny);
    // Corners on one line have no normal; they keep the flat colour.
    if (!(length > 0.0) || !std::isfinite(length)) return kFlatShade;
    const double shade = std::clamp((1.0 / length) * ny * -40.0, -40.0, 40.0);
    return surfaceRgb(std::uint8_t(215.0 - shade), std::uint8_t(180.0 - shade), 0);
}

void drawShadedTriangle(const PreviewScene& scene, std::int32_t x0, std::int32_t y0,
                        std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const SurfacePoint grid[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    drawShadedPolygon(scene, grid);
}

void drawShadedQuad(const PreviewScene& scene, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                    std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                    std::int32_t y3) {
    const SurfacePoint grid[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    drawShadedPolygon(scene, grid);
}

}  // namespace morvane
