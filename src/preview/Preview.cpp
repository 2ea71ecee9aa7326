#include "preview/Preview.h"

namespace morvane {

void drawPreview(DrawingSurface& surface, const SurfaceRect& rect, const ControlValues& controls,
                 GenerationSettings& settings, const HeightfieldImage& image) {
    surface.fillRectWhite(rect);
    if (!image.loaded) return;
    readSettings(controls, settings);
    readPreviewMode(controls, settings);
}

}  // namespace morvane
