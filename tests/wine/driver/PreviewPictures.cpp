#include "PreviewPictures.h"

#include "model/formats/HeightfieldFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "MemorySource.h"
#include "PaneDrawing.h"
#include "TestFiles.h"
#include "WindowControl.h"
#include "model/NumberText.h"
#include "preview/Preview.h"
#include "ui/GdiSurface.h"
#include "ui/SettingControlIds.h"

namespace morvane::wine {
namespace {

class FailOnMessage : public MessageSink {
  public:
    void showMessage(const std::string& text) override {
        ADD_FAILURE() << "the core's loader said: " << text;
    }
};

// A memory device context over a 32-bit top-down DIB section, black to begin with.
class MemoryBitmap {
  public:
    MemoryBitmap(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        context_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(context_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(context_, bitmap_);
    }
    ~MemoryBitmap() {
        SelectObject(context_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(context_);
    }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;

    bool valid() const { return bits_ != nullptr; }
    HDC context() const { return context_; }
    Picture picture() const {
        GdiFlush();
        Picture picture{width_, height_, {}};
        const auto* bgrx = static_cast<const std::uint8_t*>(bits_);
        const std::size_t count = std::size_t(width_) * std::size_t(height_);
        picture.rgb.resize(count * 3);
        for (std::size_t i = 0; i < count; ++i) {
            for (int c = 0; c < 3; ++c) picture.rgb[i * 3 + c] = bgrx[i * 4 + 2 - c];
        }
        return picture;
    }

  private:
    int width_;
    int height_;
    HDC context_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

bool samePixel(const Picture& a, const Picture& b, std::size_t index) {
    return std::memcmp(&a.rgb[index * 3], &b.rgb[index * 3], 3) == 0;
}

// Differing pixels in red over a faded copy of the first picture.
Picture differenceMap(const Picture& picture, const Picture& expected, int& differing) {
    Picture map = picture;
    differing = 0;
    const std::size_t count = std::size_t(picture.width) * picture.height;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = &map.rgb[i * 3];
        if (samePixel(picture, expected, i)) {
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(192 + p[c] / 4);
        } else {
            ++differing;
            p[0] = 255, p[1] = 0, p[2] = 0;
        }
    }
    return map;
}

void save(const Picture& picture, const std::string& name) {
    EXPECT_TRUE(savePng(picture, screenshotPath(name))) << "could not save " << name;
}

}  // namespace

std::int32_t DialogValues::intValue(NumberSetting number) const {
    return leadingInteger(controlText(dialog_, editIdOf(number)).c_str());
}

bool DialogValues::isChecked(Toggle toggle) const {
    return wine::isChecked(dialog_, buttonIdOf(toggle));
}

HeightfieldImage loadWithCore(const std::vector<std::uint8_t>& bytes) {
    HeightfieldImage image;
    EXPECT_TRUE(image.allocateBuffer());
    morvane::testing::MemorySource source(bytes);
    FailOnMessage messages;
    EXPECT_TRUE(loadHeightfield(image, &source, messages));
    return image;
}

RasterSurface drawOnRaster(const ControlValues& controls, const HeightfieldImage& image, int width,
                           int height) {
    RasterSurface surface(width, height);
    GenerationSettings settings;
    morvane::testing::paintPane(surface, {0, 0, width, height}, controls, settings, image);
    return surface;
}

// As the pane was painted before it took the raster surface's picture: one GDI call
// per edge or polygon, the context's state saved and restored around them.
Picture drawWithGdi(const ControlValues& controls, const HeightfieldImage& image, int width,
                    int height) {
    MemoryBitmap bitmap(width, height);
    EXPECT_TRUE(bitmap.valid()) << "no " << width << " x " << height << " DIB section";
    if (!bitmap.valid()) return {};
    SaveDC(bitmap.context());
    GdiSurface surface(bitmap.context());
    GenerationSettings settings;
    morvane::testing::paintPane(surface, {0, 0, width, height}, controls, settings, image);
    RestoreDC(bitmap.context(), -1);
    return bitmap.picture();
}

Picture pictureOf(const RasterSurface& surface) {
    return {surface.width(), surface.height(), surface.rgb()};
}

Picture capturePaneWhenStill(HWND pane) {
    Picture last = captureClient(pane);
    for (int attempt = 0; attempt < 30; ++attempt) {
        Sleep(100);
        Picture next = captureClient(pane);
        if (next.rgb == last.rgb) return next;
        last = std::move(next);
    }
    ADD_FAILURE() << "the pane kept changing";
    return last;
}

int compareAndKeep(const Picture& picture, const Picture& expected, const std::string& name) {
    EXPECT_EQ(picture.width, expected.width);
    EXPECT_EQ(picture.height, expected.height);
    if (picture.width != expected.width || picture.height != expected.height) return -1;
    int differing = 0;
    const Picture map = differenceMap(picture, expected, differing);
    save(picture, name + ".png");
    save(map, name + "-diff.png");
    const int total = picture.width * picture.height;
    std::printf("%s: %d of %d pixels differ (%.3f%%)\n", name.c_str(), differing, total,
                100.0 * differing / total);
    std::fflush(stdout);
    return differing;
}

}  // namespace morvane::wine
