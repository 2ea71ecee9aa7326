// The preview picture drawn by the portable core outside the program, to compare
// with what the program shows: on the core's raster surface, or through the real
// GDI onto a memory bitmap; with the dialog's control values read from outside. And
// the one comparison of a pane with such a picture, which keeps both for a person.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Screenshot.h"
#include "dialog/ControlValues.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "preview/RasterSurface.h"

namespace morvane::wine {

// The dialog's controls as the program reads them when it paints.
class DialogValues : public ControlValues {
  public:
    explicit DialogValues(HWND dialog) : dialog_(dialog) {}
    std::int32_t intValue(NumberSetting number) const override;
    bool isChecked(Toggle toggle) const override;

  private:
    HWND dialog_;
};

// Loads `bytes` with the core's loader; a refusal fails the current test.
HeightfieldImage loadWithCore(const std::vector<std::uint8_t>& bytes);

// drawPreview over a `width` x `height` picture, with settings of its own.
RasterSurface drawOnRaster(const ControlValues& controls, const HeightfieldImage& image, int width,
                           int height);
Picture drawWithGdi(const ControlValues& controls, const HeightfieldImage& image, int width,
                    int height);

Picture pictureOf(const RasterSurface& surface);

// The pane once it has stopped changing: two captures 100 ms apart that agree.
Picture capturePaneWhenStill(HWND pane);

// Compares `picture` with `expected`, keeps it as NAME.png among the screenshots with the
// map of differing pixels (in red) as NAME-diff.png, and gives the number of differing
// pixels; -1, with a failure, for pictures of different sizes.
int compareAndKeep(const Picture& picture, const Picture& expected, const std::string& name);

}  // namespace morvane::wine
