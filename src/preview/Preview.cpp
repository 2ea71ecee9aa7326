#include "preview/Preview.h"

#include <optional>

#include "model/SettingsRange.h"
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

namespace {

// The white fill, then, when there is something to draw, the scene to draw it in.
std::optional<PreviewScene> prepareScene(DrawingSurface& surface, const SurfaceRect& rect,
                                         const GenerationSettings& settings,
                                         const Terrain* terrain) {
    surface.fillRectWhite(rect);
    if (terrain == nullptr) return {};
    // Settings that give no positive extent to scale by are not drawn.
    const auto frame = makeProjectionFrame(settings, rect);
    if (!frame) return {};
    return PreviewScene{surface, *terrain, settings, *frame};
}

}  // namespace

std::optional<Terrain> previewTerrain(const HeightfieldImage& image,
                                      const GenerationSettings& settings) {
    if (!image.loaded || settings.fieldsX <= 0 || settings.fieldsY <= 0) return {};
    if (settingsRangeProblem(settings, image)) return {};
    return Terrain(image, settings);
}

void drawPreview(DrawingSurface& surface, const SurfaceRect& rect,
                 const GenerationSettings& settings, const Terrain* terrain) {
    const auto prepared = prepareScene(surface, rect, settings, terrain);
    if (!prepared) return;
    VertexHeightRows heightRows(*terrain);
    const PreviewScene scene{surface, *terrain, settings, prepared->frame, &heightRows};
    // Back row first: later cells paint over the ones behind them.
    for (std::int32_t r = 0; r < settings.fieldsY; ++r) {
        heightRows.startRow(r);
        for (std::int32_t c = 0; c < settings.fieldsX; ++c) drawCell(scene, c, r);
    }
}

std::vector<GridEdge> terrainEdges(const Terrain& terrain) {
    const std::int32_t columns = terrain.cellsX() + 1;
    std::vector<GridEdge> edges;
    for (const mesh::MeshEdge& e : mesh::meshEdges(terrain.triangles())) {
        edges.push_back({std::int32_t(e.first % columns), std::int32_t(e.first / columns),
                         std::int32_t(e.second % columns), std::int32_t(e.second / columns)});
    }
    return edges;
}

void drawEdgesPreview(DrawingSurface& surface, const SurfaceRect& rect,
                      const GenerationSettings& settings, const Terrain* terrain,
                      const std::vector<GridEdge>& edges) {
    const auto scene = prepareScene(surface, rect, settings, terrain);
    if (!scene) return;
    const auto onGrid = [&settings](std::int32_t x, std::int32_t y) {
        return x >= 0 && x <= settings.fieldsX && y >= 0 && y <= settings.fieldsY;
    };
    for (const GridEdge& e : edges) {
        if (onGrid(e.x0, e.y0) && onGrid(e.x1, e.y1)) drawEdge(*scene, e.x0, e.y0, e.x1, e.y1);
    }
}

}  // namespace morvane
