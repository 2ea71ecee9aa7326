#include "preview/Preview.h"

#include "model/SettingsLimits.h"
#include "preview/ShadedPolygons.h"
#include "preview/VertexHeightRows.h"
#include "preview/Wireframe.h"

namespace morvane {
namespace {

// The closed outlines of the cell's two triangles, each from its first vertex round.
void drawWireframeCell(const PreviewScene& scene, std::int32_t c, std::int32_t r) {
    drawEdge(scene, c, r + 1, c, r);
    drawEdge(scene, c, r, c + 1, r);
    drawEdge(scene, c + 1, r, c, r + 1);
    drawEdge(scene, c, r + 1, c + 1, r);
    drawEdge(scene, c + 1, r, c + 1, r + 1);
    drawEdge(scene, c + 1, r + 1, c, r + 1);
}

void drawCell(const PreviewScene& scene, std::int32_t c, std::int32_t r) {
    switch (scene.settings.previewMode) {
        case PreviewMode::Wireframe:
            drawWireframeCell(scene, c, r);
            break;
        case PreviewMode::HiddenTriangle:
            drawShadedTriangle(scene, c, r + 1, c, r, c + 1, r);
            drawShadedTriangle(scene, c, r + 1, c + 1, r, c + 1, r + 1);
            break;
        case PreviewMode::HiddenQuad:
            drawShadedQuad(scene, c, r, c + 1, r, c + 1, r + 1, c, r + 1);
            break;
    }
}

}  // namespace

void drawPreview(DrawingSurface& surface, const SurfaceRect& rect, const ControlValues& controls,
                 GenerationSettings& settings, const HeightfieldImage& image) {
    surface.fillRectWhite(rect);
    if (!image.loaded) return;
    readSettings(controls, settings);
    readPreviewMode(controls, settings);
    // A grid without cells stays white; settings whose heights or coordinates would
    // leave 32 bits, or that give no positive extent to scale by, are not sampled.
    if (settings.fieldsX <= 0 || settings.fieldsY <= 0) return;
    if (!settingsRangeProblem(settings, image).empty()) return;
    const auto frame = makeProjectionFrame(settings, rect);
    if (!frame) return;
    VertexHeightRows heightRows(image, settings);
    const PreviewScene scene{surface, image, settings, *frame, &heightRows};
    // Back row first: later cells paint over the ones behind them.
    for (std::int32_t r = 0; r < settings.fieldsY; ++r) {
        heightRows.startRow(r);
        for (std::int32_t c = 0; c < settings.fieldsX; ++c) drawCell(scene, c, r);
    }
}

}  // namespace morvane
