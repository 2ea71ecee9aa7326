// The preview pane's picture as the dialog paints it: the settings and the preview mode
// read from the controls while an image is loaded, then the terrain they sample drawn.
#pragma once

#include <optional>
#include <vector>

#include "dialog/ControlValues.h"
#include "preview/Preview.h"

namespace morvane::testing {

inline void paintPane(DrawingSurface& surface, const SurfaceRect& rect,
                      const ControlValues& controls, GenerationSettings& settings,
                      const HeightfieldImage& image, const std::vector<GridEdge>* edges = nullptr) {
    if (image.loaded) {
        readSettings(controls, settings);
        readPreviewMode(controls, settings);
    }
    const std::optional<Terrain> terrain = previewTerrain(image, settings);
    if (edges != nullptr) {
        drawEdgesPreview(surface, rect, settings, terrain ? &*terrain : nullptr, *edges);
    } else {
        drawPreview(surface, rect, settings, terrain ? &*terrain : nullptr);
    }
}

}  // namespace morvane::testing
