// The preview pane's picture: white, then, with an image loaded, every grid cell
// in the oblique projection from the back row to the front row.
#pragma once

#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "preview/DrawingSurface.h"

namespace morvane {

// Reads the settings and the preview mode from `controls` into `settings` only while
// `image` is loaded.
void drawPreview(DrawingSurface& surface, const SurfaceRect& rect, const ControlValues& controls,
                 GenerationSettings& settings, const HeightfieldImage& image);

}  // namespace morvane
