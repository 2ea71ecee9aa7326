#include "ui/PanePicture.h"

#include <cstring>

#include "preview/Preview.h"
#include "preview/RasterSurface.h"

namespace morvane {
namespace {

// Passes every question on to the live controls and writes it down with its answer.
class RecordingControls : public ControlValues {
  public:
    RecordingControls(const ControlValues& live, std::vector<ControlQuery>& queries)
        : live_(live), queries_(queries) {}
    std::int32_t intValue(NumberField field) const override {
        const std::int32_t answer = live_.intValue(field);
        queries_.push_back({false, static_cast<int>(field), answer});
        return answer;
    }
    bool isChecked(Toggle toggle) const override {
        const bool answer = live_.isChecked(toggle);
        queries_.push_back({true, static_cast<int>(toggle), answer});
        return answer;
    }

  private:
    const ControlValues& live_;
    std::vector<ControlQuery>& queries_;
};

bool sameAnswersNow(const std::vector<ControlQuery>& queries, const ControlValues& controls) {
    for (const ControlQuery& query : queries) {
        const std::int32_t now = query.isToggle
                                     ? std::int32_t{controls.isChecked(Toggle(query.which))}
                                     : controls.intValue(NumberField(query.which));
        if (now != query.answer) return false;
    }
    return true;
}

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

// The bytes a loaded image's samples take.
std::size_t sampleBytes(const HeightfieldImage& image) {
    return std::size_t(image.width) * std::size_t(image.height) * std::size_t(image.bytesPerSample);
}

}  // namespace

void PanePicture::paint(HDC context, const RECT& item, const ControlValues& controls,
                        GenerationSettings& settings, const HeightfieldImage& image) {
    if (keptFits(item, controls, image)) {
        settings = settings_;  // what drawing with these same answers would read
    } else {
        draw(item, controls, settings, image);
    }
    blit(context, item);
}

// The same rectangle, image bytes and control answers make drawPreview ask the same
// questions and draw the same pixels.
bool PanePicture::keptFits(const RECT& item, const ControlValues& controls,
                           const HeightfieldImage& image) const {
    if (!reusable_ || !image.loaded || !EqualRect(&item, &item_)) return false;
    if (image.width != imageWidth_ || image.height != imageHeight_ ||
        image.bytesPerSample != imageSampleBytes_ || image.largestValue != imageLargestValue_) {
        return false;
    }
    if (std::memcmp(image.samples.data(), imageSamples_.data(), imageSamples_.size()) != 0)
        return false;
    return sameAnswersNow(queries_, controls);
}

// The picture starts at the context's origin, where the pane's item rectangle (its
// client area) starts, so the core's coordinates are the context's.
void PanePicture::draw(const RECT& item, const ControlValues& controls,
                       GenerationSettings& settings, const HeightfieldImage& image) {
    RasterSurface surface(item.right, item.bottom);
    queries_.clear();
    const SurfaceRect rect{item.left, item.top, item.right, item.bottom};
    drawPreview(surface, rect, RecordingControls(controls, queries_), settings, image);
    width_ = surface.width();
    height_ = surface.height();
    pixels_ = dibPixels(surface);
    item_ = item;
    // Without an image nothing is read: the white pane is drawn anew each time.
    reusable_ = image.loaded;
    if (!reusable_) return;
    const std::uint8_t* samples = image.samples.data();
    imageSamples_.assign(samples, samples + sampleBytes(image));
    imageWidth_ = image.width;
    imageHeight_ = image.height;
    imageSampleBytes_ = image.bytesPerSample;
    imageLargestValue_ = image.largestValue;
    settings_ = settings;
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
