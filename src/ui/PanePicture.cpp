#include "ui/PanePicture.h"

#include "preview/Preview.h"
#include "preview/RasterSurface.h"

namespace morvane {
namespace {

// A 32-bit DIB pixel holds blue in its lowest byte, then green, then red.
std::vector<std::uint32_t> dibPixels(const RasterSurface& surface) {
    const std::vector<std::uint8_t>& rgb = surface.rgb();
    std::vector<std::uint32_t> pixels(rgb.size() / 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t* p = &rgb[i * 3];
        pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return pixels;
}

}  // namespace

void PanePicture::paint(HDC context, const RECT& item, const PaneContent& content) {
    if (!shows(item, content)) draw(item, content);
    blit(context, item);
}

void PanePicture::paintKept(HDC context, const RECT& item) const {
    if (pixels_.empty()) {
        FillRect(context, &item, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return;
    }
    blit(context, item);
}

bool PanePicture::shows(const RECT& item, const PaneContent& content) const {
    return reusable_ && content.terrain != nullptr && EqualRect(&item, &item_) &&
           content.settings == settings_ && content.meshEdges == meshEdges_ &&
           content.terrainVersion == terrainVersion_;
}

// The picture starts at the context's origin, where the pane's item rectangle (its
// client area) starts, so the core's coordinates are the context's.
void PanePicture::draw(const RECT& item, const PaneContent& content) {
    RasterSurface surface(item.right, item.bottom);
    const SurfaceRect rect{item.left, item.top, item.right, item.bottom};
    if (content.meshEdges && content.terrain != nullptr) {
        drawEdgesPreview(surface, rect, content.settings, content.terrain,
                         terrainEdges(*content.terrain));
    } else {
        drawPreview(surface, rect, content.settings, content.terrain);
    }
    width_ = surface.width();
    height_ = surface.height();
    pixels_ = dibPixels(surface);
    item_ = item;
    // Without a terrain nothing is read: the white pane is drawn anew each time.
    reusable_ = content.terrain != nullptr;
    settings_ = content.settings;
    meshEdges_ = content.meshEdges;
    terrainVersion_ = content.terrainVersion;
}

void PanePicture::blit(HDC context, const RECT& item) const {
    if (pixels_.empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const LONG width = item.right - item.left;
    const LONG height = item.bottom - item.top;
    StretchDIBits(context, item.left, item.top, width, height, item.left, item.top, width, height,
                  pixels_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace morvane
