#include "ui/GdiSurface.h"

#include <vector>

namespace morvane {

namespace {

HGDIOBJ toHandle(SurfaceObject object) {
    return reinterpret_cast<HGDIOBJ>(object);
}
SurfaceObject toObject(HGDIOBJ handle) {
    return reinterpret_cast<SurfaceObject>(handle);
}

}  // namespace

void GdiSurface::fillRectWhite(const SurfaceRect& rect) {
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    FillRect(context_, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void GdiSurface::moveTo(std::int32_t x, std::int32_t y) {
    MoveToEx(context_, x, y, nullptr);
}

void GdiSurface::lineTo(std::int32_t x, std::int32_t y) {
    LineTo(context_, x, y);
}

SurfaceObject GdiSurface::createSolidBrush(SurfaceColor color) {
    return toObject(CreateSolidBrush(color));
}

SurfaceObject GdiSurface::createPen(SurfaceColor color) {
    return toObject(CreatePen(PS_SOLID, 1, color));
}

SurfaceObject GdiSurface::select(SurfaceObject object) {
    return toObject(SelectObject(context_, toHandle(object)));
}

void GdiSurface::polygon(const SurfacePoint* points, int count) {
    // SurfacePoint and POINT agree in layout on this platform, but copying keeps the
    // surface honest should either change.
    std::vector<POINT> vertices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        vertices[static_cast<std::size_t>(i)] = {points[i].x, points[i].y};
    Polygon(context_, vertices.data(), count);
}

void GdiSurface::deleteObject(SurfaceObject object) {
    DeleteObject(toHandle(object));
}

}  // namespace morvane
