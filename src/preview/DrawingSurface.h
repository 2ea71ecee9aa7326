// What the preview draws on: the few drawing operations it uses, with the pixel
// rules of the Windows GDI (rectangle fill and lines exclude their right/bottom or
// end pixel; polygons fill in alternate mode and are outlined with the pen).
// The dialog implements it over a device context; the raster surface in memory.
#pragma once

#include <cstdint>

namespace morvane {

struct SurfacePoint {
    std::int32_t x;
    std::int32_t y;
};

struct SurfaceRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// Red in the lowest byte, then green, then blue, as a Windows COLORREF.
using SurfaceColor = std::uint32_t;
constexpr SurfaceColor surfaceRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return SurfaceColor{red} | (SurfaceColor{green} << 8) | (SurfaceColor{blue} << 16);
}

// A pen or brush created by the surface; 0 is never a valid object.
using SurfaceObject = std::uintptr_t;

class DrawingSurface {
  public:
    virtual ~DrawingSurface() = default;
    virtual void fillRectWhite(const SurfaceRect& rect) = 0;
    virtual void moveTo(std::int32_t x, std::int32_t y) = 0;
    virtual void lineTo(std::int32_t x, std::int32_t y) = 0;
    virtual SurfaceObject createSolidBrush(SurfaceColor color) = 0;
    virtual SurfaceObject createPen(SurfaceColor color) = 0;  // solid, one pixel wide
    // Makes the pen or brush current and returns the one of its kind current before.
    virtual SurfaceObject select(SurfaceObject object) = 0;
    virtual void polygon(const SurfacePoint* points, int count) = 0;
    virtual void deleteObject(SurfaceObject object) = 0;
};

}  // namespace morvane
