// The preview's drawing surface over a GDI device context, one GDI call per edge or
// polygon: the Wine tests hold the raster surface, whose picture the pane shows, to
// it. The caller owns the context and saves and restores its state around the drawing.
#pragma once

#include <windows.h>

#include "preview/DrawingSurface.h"

namespace morvane {

class GdiSurface : public DrawingSurface {
  public:
    explicit GdiSurface(HDC context) : context_(context) {}
    void fillRectWhite(const SurfaceRect& rect) override;
    void moveTo(std::int32_t x, std::int32_t y) override;
    void lineTo(std::int32_t x, std::int32_t y) override;
    SurfaceObject createSolidBrush(SurfaceColor color) override;
    SurfaceObject createPen(SurfaceColor color) override;
    SurfaceObject select(SurfaceObject object) override;
    void polygon(const SurfacePoint* points, int count) override;
    void deleteObject(SurfaceObject object) override;

  private:
    HDC context_;
};

}  // namespace morvane
