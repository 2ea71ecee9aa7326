// The wireframe's one drawing call: a segment between two projected grid vertices,
// drawn with whatever pen the surface holds (the preview selects none for lines).
#pragma once

#include <cstdint>

#include "preview/ProjectionFrame.h"

namespace morvane {

// Moves to the projection of (x0, y0) and draws a line to that of (x1, y1), the end
// pixel left out. Nothing is drawn when either end does not project into 32 bits.
void drawEdge(const PreviewScene& scene, std::int32_t x0, std::int32_t y0, std::int32_t x1,
              std::int32_t y1);

}  // namespace morvane
