// The hidden modes' drawing calls: one flat-shaded polygon per call, filled yellow
// with a brightness from its slope between rows and outlined in grey. Each call
// creates its own brush and pen and leaves the surface holding the ones it had.
#pragma once

#include <cstdint>

#include "preview/ProjectionFrame.h"

namespace morvane {

// Grid vertices in drawing order. A polygon with a corner that does not project into
// 32 bits is left out entirely.
void drawShadedTriangle(const PreviewScene& scene, std::int32_t x0, std::int32_t y0,
                        std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void drawShadedQuad(const PreviewScene& scene, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                    std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                    std::int32_t y3);

// The fill colour from the first three corners of a polygon.
SurfaceColor polygonShade(const PreviewScene& scene, const SurfacePoint (&grid)[3]);

}  // namespace morvane
