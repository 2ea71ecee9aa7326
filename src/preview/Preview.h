// The preview pane's picture: white, then, with an image loaded, every grid cell
// in the oblique projection from the back row to the front row. drawEdgesPreview draws
// any set of edges between grid vertices in the same projection instead of the cells,
// such as a simplified mesh's.
#pragma once

#include <cstdint>
#include <vector>

#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "preview/DrawingSurface.h"

namespace morvane {

// Reads the settings and the preview mode from `controls` into `settings` only while
// `image` is loaded.
void drawPreview(DrawingSurface& surface, const SurfaceRect& rect, const ControlValues& controls,
                 GenerationSettings& settings, const HeightfieldImage& image);

// An edge from grid vertex (x0, y0) to grid vertex (x1, y1).
struct GridEdge {
    std::int32_t x0, y0, x1, y1;
};

// Like drawPreview, with the edges drawn in the surface's pen in place of the cells.
void drawEdgesPreview(DrawingSurface& surface, const SurfaceRect& rect,
                      const ControlValues& controls, GenerationSettings& settings,
                      const HeightfieldImage& image, const std::vector<GridEdge>& edges);

}  // namespace morvane
