// The preview pane's picture: drawn by the core into memory with GDI's pixel rules
// and put on the pane in one blit. The last picture is kept with everything it was
// drawn from, so that a repaint asking the same of it (the pane uncovered, "Preview"
// pressed again) puts it up again instead of drawing it anew.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

// One control value a drawing asked for, and the answer it got: a number field's value,
// or a toggle's state as 0 or 1.
struct ControlQuery {
    bool isToggle;
    int which;  // the NumberField or the Toggle
    std::int32_t answer;
};

class PanePicture {
  public:
    // Paints `item` of `context` as drawPreview would, reading the controls afresh
    // into `settings` while the image is loaded.
    void paint(HDC context, const RECT& item, const ControlValues& controls,
               GenerationSettings& settings, const HeightfieldImage& image);

  private:
    bool keptFits(const RECT& item, const ControlValues& controls,
                  const HeightfieldImage& image) const;
    void draw(const RECT& item, const ControlValues& controls, GenerationSettings& settings,
              const HeightfieldImage& image);
    void blit(HDC context, const RECT& item) const;

    // What the kept picture was drawn from: the pane's rectangle, every control value
    // the drawing asked for with its answer, and the loaded image; and the settings
    // it read.
    bool reusable_ = false;
    RECT item_{};
    std::vector<ControlQuery> queries_;
    std::int32_t imageWidth_ = 0;
    std::int32_t imageHeight_ = 0;
    std::int32_t imageSampleBytes_ = 0;
    std::uint32_t imageLargestValue_ = 0;
    std::vector<std::uint8_t> imageSamples_;
    GenerationSettings settings_;
    // The last picture drawn, from the context's origin to the item's far corner, as
    // 32-bit DIB pixels, rows top down.
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace morvane
