// A drawing surface over an RGB image in memory, with the pixel rules of the Windows
// GDI, for the command line's pictures and for tests. Draw through the DrawingSurface
// calls, then read pixels or encode the whole image as PNG bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/DrawingSurface.h"

namespace morvane {

class RasterSurface : public DrawingSurface {
  public:
    // Every pixel starts as `background`, black unless told, like a fresh bitmap. The
    // surface holds a solid black one-pixel pen and a white brush of its own.
    RasterSurface(std::int32_t width, std::int32_t height,
                  SurfaceColor background = surfaceRgb(0, 0, 0));

    void fillRectWhite(const SurfaceRect& rect) override;
    void moveTo(std::int32_t x, std::int32_t y) override;
    void lineTo(std::int32_t x, std::int32_t y) override;
    SurfaceObject createSolidBrush(SurfaceColor color) override;
    SurfaceObject createPen(SurfaceColor color) override;
    // An object that is not alive is not selected, and 0 comes back.
    SurfaceObject select(SurfaceObject object) override;
    void polygon(const SurfacePoint* points, int count) override;
    // The surface's own pen and brush, and objects still selected, are not deleted.
    void deleteObject(SurfaceObject object) override;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    SurfaceColor pixel(std::int32_t x, std::int32_t y) const;
    const std::vector<std::uint8_t>& rgb() const { return rgb_; }  // rows top down
    SurfaceObject selectedPen() const { return pen_; }
    SurfaceObject selectedBrush() const { return brush_; }
    // Pens and brushes created and not yet deleted.
    int createdObjectsAlive() const { return alive_; }

  private:
    struct Point64 {
        std::int64_t x;
        std::int64_t y;
    };
    enum class Kind { Free, Pen, Brush };
    struct Object {
        Kind kind;
        SurfaceColor color;
    };

    SurfaceObject create(Kind kind, SurfaceColor color);
    const Object* find(SurfaceObject object) const;
    void setPixel(std::int64_t x, std::int64_t y, SurfaceColor color);
    void fillSpan(std::int64_t y, std::int64_t from, std::int64_t to, SurfaceColor color);
    void drawLine(Point64 from, Point64 to, SurfaceColor color);
    void fillEvenOdd(const std::vector<Point64>& corners, SurfaceColor color);

    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint8_t> rgb_;
    std::vector<Object> objects_;  // object n is objects_[n - 1]
    std::vector<SurfaceObject> freeSlots_;
    int alive_ = 0;
    SurfaceObject pen_;
    SurfaceObject brush_;
    Point64 position_{0, 0};
    std::vector<Point64> corners_;         // scratch, kept to spare allocations
    std::vector<std::int64_t> crossings_;  // scratch
};

// The image as a PNG file's bytes (8-bit RGB); empty if encoding failed.
std::vector<std::uint8_t> encodePng(const RasterSurface& surface);

}  // namespace morvane
