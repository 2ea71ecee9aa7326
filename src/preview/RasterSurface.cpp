#include "preview/RasterSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// File-local, so that programs linking the core may carry their own copy of the encoder.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace morvane {
namespace {

constexpr SurfaceObject kStockPen = 1;
constexpr SurfaceObject kStockBrush = 2;
constexpr SurfaceColor kWhite = surfaceRgb(255, 255, 255);

// Geometry reaching further than this from the origin is first cut down to this box
// (far outside any picture), so that the exact integer rules below never overflow.
constexpr double kGuard = double(1 << 28);

bool beyondGuard(std::int64_t value) {
    return value < -(1 << 28) || value > (1 << 28);
}

std::int64_t ceilDiv(std::int64_t numerator, std::int64_t denominator) {  // denominator > 0
    const std::int64_t quotient = numerator / denominator;
    return quotient + ((numerator % denominator) > 0 ? 1 : 0);
}

struct PointD {
    double x;
    double y;
};

// Liang-Barsky against the guard box; false when nothing of the segment is inside.
bool clipToGuard(PointD& a, PointD& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double enter = 0.0;
    double leave = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x + kGuard, kGuard - a.x, a.y + kGuard, kGuard - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) enter = std::max(enter, t);
        if (p[i] > 0.0) leave = std::min(leave, t);
    }
    if (enter > leave) return false;
    b = {a.x + dx * leave, a.y + dy * leave};
    a = {a.x + dx * enter, a.y + dy * enter};
    return true;
}

// One Sutherland-Hodgman pass: keeps the side where axis * sign <= kGuard.
std::vector<PointD> clipPolygonSide(const std::vector<PointD>& in, bool alongX, double sign) {
    std::vector<PointD> out;
    const auto inside = [&](const PointD& p) { return (alongX ? p.x : p.y) * sign <= kGuard; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const PointD& a = in[i];
        const PointD& b = in[(i + 1) % in.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) {
            const double va = alongX ? a.x : a.y;
            const double vb = alongX ? b.x : b.y;
            const double t = (kGuard * sign - va) / (vb - va);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

std::int64_t roundToGrid(double value) {
    return std::llround(value);
}

}  // namespace

RasterSurface::RasterSurface(std::int32_t width, std::int32_t height, SurfaceColor background)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rgb_(std::size_t(width_) * std::size_t(height_) * 3),
      objects_{{Kind::Pen, surfaceRgb(0, 0, 0)}, {Kind::Brush, kWhite}},
      pen_(kStockPen),
      brush_(kStockBrush) {
    for (std::int64_t y = 0; y < height_; ++y) fillSpan(y, 0, width_, background);
}

SurfaceColor RasterSurface::pixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const std::uint8_t* p = &rgb_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 3];
    return surfaceRgb(p[0], p[1], p[2]);
}

void RasterSurface::setPixel(std::int64_t x, std::int64_t y, SurfaceColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &rgb_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 3];
    p[0] = std::uint8_t(color);
    p[1] = std::uint8_t(color >> 8);
    p[2] = std::uint8_t(color >> 16);
}

// Pixels from <= x < to of row y, clipped to the image.
void RasterSurface::fillSpan(std::int64_t y, std::int64_t from, std::int64_t to,
                             SurfaceColor color) {
    if (y < 0 || y >= height_) return;
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, width_);
    if (from >= to) return;
    std::uint8_t* p = &rgb_[(std::size_t(y) * std::size_t(width_) + std::size_t(from)) * 3];
    const std::uint8_t bytes[3] = {std::uint8_t(color), std::uint8_t(color >> 8),
                                   std::uint8_t(color >> 16)};
    for (std::int64_t x = from; x < to; ++x, p += 3) std::memcpy(p, bytes, 3);
}

void RasterSurface::fillRectWhite(const SurfaceRect& rect) {
    for (std::int64_t y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
        fillSpan(y, rect.left, rect.right, kWhite);
    }
}

void RasterSurface::moveTo(std::int32_t x, std::int32_t y) {
    position_ = {x, y};
}

void RasterSurface::lineTo(std::int32_t x, std::int32_t y) {
    const Point64 to{x, y};
    drawLine(position_, to, objects_[pen_ - 1].color);
    position_ = to;
}

SurfaceObject RasterSurface::create(Kind kind, SurfaceColor color) {
    ++alive_;
    if (!freeSlots_.empty()) {
        const SurfaceObject object = freeSlots_.back();
        freeSlots_.pop_back();
        objects_[object - 1] = {kind, color};
        return object;
    }
    objects_.push_back({kind, color});
    return objects_.size();
}

SurfaceObject RasterSurface::createSolidBrush(SurfaceColor color) {
    return create(Kind::Brush, color);
}

SurfaceObject RasterSurface::createPen(SurfaceColor color) {
    return create(Kind::Pen, color);
}

const RasterSurface::Object* RasterSurface::find(SurfaceObject object) const {
    if (object == 0 || object > objects_.size()) return nullptr;
    const Object& found = objects_[object - 1];
    return found.kind == Kind::Free ? nullptr : &found;
}

SurfaceObject RasterSurface::select(SurfaceObject object) {
    const Object* found = find(object);
    if (found == nullptr) return 0;
    SurfaceObject& current = found->kind == Kind::Pen ? pen_ : brush_;
    const SurfaceObject previous = current;
    current = object;
    return previous;
}

void RasterSurface::deleteObject(SurfaceObject object) {
    if (find(object) == nullptr || object == kStockPen || object == kStockBrush) return;
    if (object == pen_ || object == brush_) return;
    objects_[object - 1].kind = Kind::Free;
    freeSlots_.push_back(object);
    --alive_;
}

// Steps along the major axis from `from`, the end point left out; the minor axis moves
// to the nearest row or column, halfway cases taking the upper row or the left column
// whichever way the line runs, as GDI's lines do.
void RasterSurface::drawLine(Point64 from, Point64 to, SurfaceColor color) {
    if (beyondGuard(from.x) || beyondGuard(from.y) || beyondGuard(to.x) || beyondGuard(to.y)) {
        PointD a{double(from.x), double(from.y)};
        PointD b{double(to.x), double(to.y)};
        if (!clipToGuard(a, b)) return;
        from = {roundToGrid(a.x), roundToGrid(a.y)};
        to = {roundToGrid(b.x), roundToGrid(b.y)};
    }
    // Nothing to draw when both ends lie beyond the same image edge.
    if ((from.x < 0 && to.x < 0) || (from.y < 0 && to.y < 0)) return;
    if ((from.x >= width_ && to.x >= width_) || (from.y >= height_ && to.y >= height_)) return;
    const bool alongX = std::llabs(to.x - from.x) >= std::llabs(to.y - from.y);
    const std::int64_t major0 = alongX ? from.x : from.y;
    const std::int64_t minor0 = alongX ? from.y : from.x;
    const std::int64_t majorDelta = (alongX ? to.x : to.y) - major0;
    const std::int64_t minorDelta = (alongX ? to.y : to.x) - minor0;
    const std::int64_t steps = std::llabs(majorDelta);
    if (steps == 0) return;
    const std::int64_t majorSign = majorDelta > 0 ? 1 : -1;
    const std::int64_t minorSign = minorDelta > 0 ? 1 : -1;
    const std::int64_t minorSteps = std::llabs(minorDelta);
    // Only the steps whose major coordinate lies within the image are walked.
    const std::int64_t majorLimit = alongX ? width_ : height_;
    std::int64_t first = 0;
    std::int64_t last = steps - 1;
    if (majorSign > 0) {
        first = std::max(first, -major0);
        last = std::min(last, majorLimit - 1 - major0);
    } else {
        first = std::max(first, major0 - (majorLimit - 1));
        last = std::min(last, major0);
    }
    const std::int64_t halfwayBias = minorSign > 0 ? steps - 1 : steps;
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t offset = (2 * i * minorSteps + halfwayBias) / (2 * steps);
        const std::int64_t major = major0 + majorSign * i;
        const std::int64_t minor = minor0 + minorSign * offset;
        if (alongX) {
            setPixel(major, minor, color);
        } else {
            setPixel(minor, major, color);
        }
    }
}

// A pixel is filled when its sample point (x, y) lies inside by the even-odd rule;
// points on a left or top edge count as inside, on a right or bottom edge as outside.
void RasterSurface::fillEvenOdd(const std::vector<Point64>& corners, SurfaceColor color) {
    std::int64_t top = corners[0].y, bottom = corners[0].y;
    std::int64_t left = corners[0].x, right = corners[0].x;
    for (const Point64& p : corners) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    if (right <= 0 || left >= width_) return;
    const std::size_t count = corners.size();
    for (std::int64_t y = std::max<std::int64_t>(top, 0);
         y < std::min<std::int64_t>(bottom, height_); ++y) {
        crossings_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            Point64 a = corners[i];
            Point64 b = corners[(i + 1) % count];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            if (y < a.y || y >= b.y) continue;
            const std::int64_t rise = b.y - a.y;
            crossings_.push_back(ceilDiv(a.x * rise + (y - a.y) * (b.x - a.x), rise));
        }
        std::sort(crossings_.begin(), crossings_.end());
        for (std::size_t k = 0; k + 1 < crossings_.size(); k += 2) {
            fillSpan(y, crossings_[k], crossings_[k + 1], color);
        }
    }
}

void RasterSurface::polygon(const SurfacePoint* points, int count) {
    if (count < 2) return;
    corners_.clear();
    bool far = false;
    for (int i = 0; i < count; ++i) {
        corners_.push_back({points[i].x, points[i].y});
        far = far || beyondGuard(points[i].x) || beyondGuard(points[i].y);
    }
    if (far) {
        std::vector<PointD> clipped;
        for (const Point64& p : corners_) clipped.push_back({double(p.x), double(p.y)});
        for (int side = 0; side < 4 && !clipped.empty(); ++side) {
            clipped = clipPolygonSide(clipped, side < 2, side % 2 == 0 ? 1.0 : -1.0);
        }
        if (clipped.size() < 2) return;
        corners_.clear();
        for (const PointD& p : clipped) corners_.push_back({roundToGrid(p.x), roundToGrid(p.y)});
    }
    fillEvenOdd(corners_, objects_[brush_ - 1].color);
    const SurfaceColor outline = objects_[pen_ - 1].color;
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        drawLine(corners_[i], corners_[(i + 1) % corners_.size()], outline);
    }
}

std::vector<std::uint8_t> encodePng(const RasterSurface& surface) {
    std::vector<std::uint8_t> bytes;
    if (surface.width() == 0 || surface.height() == 0) return bytes;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* first = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), first, first + size);
    };
    const int ok = stbi_write_png_to_func(append, &bytes, surface.width(), surface.height(), 3,
                                          surface.rgb().data(), surface.width() * 3);
    if (ok == 0) bytes.clear();
    return bytes;
}

}  // namespace morvane
