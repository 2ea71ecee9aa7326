#include "preview/Wireframe.h"

namespace morvane {

void drawEdge(const PreviewScene& scene, std::int32_t x0, std::int32_t y0, std::int32_t x1,
              std::int32_t y1) {
    const auto from = projectVertex(scene, x0, y0);
    const auto to = projectVertex(scene, x1, y1);
    if (!from || !to) return;
    scene.surface.moveTo(from->x, from->y);
    scene.surface.lineTo(to->x, to->y);
}

}  // namespace morvane
