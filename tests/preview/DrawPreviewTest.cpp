// drawPreview as a sequence of surface calls: the white fill, the calls of each cell in
// each mode, the back-to-front order, the pen and brush bookkeeping, and the cases
// that leave the pane white.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "PreviewTestSupport.h"
#include "preview/Preview.h"
#include "preview/ShadedPolygons.h"

namespace morvane::testing {
namespace {

const SurfaceRect kRect{0, 0, 300, 240};
const char* const kFill = "fill 0 0 300 240";

struct Painted {
    RecordingSurface surface;
    GenerationSettings settings;
};

void paint(Painted& out, const Grid& g, const HeightfieldImage& image,
           const SurfaceRect& rect = kRect) {
    drawPreview(out.surface, rect, controlsFor(g), out.settings, image);
}

HeightfieldImage hillsImage() {
    const auto map = tools::makeHills(17, 13);
    return loadedImage(map.width, map.height, map.pixels);
}

std::string vertexText(const PreviewScene& scene, int x, int y) {
    const auto p = projectVertex(scene, x, y);
    return " " + std::to_string(p->x) + " " + std::to_string(p->y);
}

// The calls one cell must make, from the table of the three modes.
std::vector<std::string> expectedCell(const PreviewScene& scene, int c, int r,
                                      SurfaceObject& next) {
    std::vector<std::string> calls;
    const auto polygon = [&](std::vector<std::pair<int, int>> corners) {
        const SurfacePoint grid[3] = {{corners[0].first, corners[0].second},
                                      {corners[1].first, corners[1].second},
                                      {corners[2].first, corners[2].second}};
        const std::string brush = std::to_string(next++), pen = std::to_string(next++);
        std::string points;
        for (const auto& [x, y] : corners) {
            const auto p = projectVertex(scene, x, y);
            points += "(" + std::to_string(p->x) + "," + std::to_string(p->y) + ")";
        }
        calls.insert(calls.end(),
                     {"brush " + colorText(polygonShade(scene, grid)) + " is " + brush,
                      "select " + brush + " gives 2", "pen 128,128,128 is " + pen,
                      "select " + pen + " gives 1", "polygon " + points, "select 1 gives " + pen,
                      "delete " + pen, "select 2 gives " + brush, "delete " + brush});
    };
    switch (scene.settings.previewMode) {
        case PreviewMode::Wireframe: {
            const int edges[6][4] = {{c, r + 1, c, r},         {c, r, c + 1, r},
                                     {c + 1, r, c, r + 1},     {c, r + 1, c + 1, r},
                                     {c + 1, r, c + 1, r + 1}, {c + 1, r + 1, c, r + 1}};
            for (const auto& e : edges) {
                calls.push_back("move" + vertexText(scene, e[0], e[1]));
                calls.push_back("line" + vertexText(scene, e[2], e[3]));
            }
            break;
        }
        case PreviewMode::HiddenTriangle:
            polygon({{c, r + 1}, {c, r}, {c + 1, r}});
            polygon({{c, r + 1}, {c + 1, r}, {c + 1, r + 1}});
            break;
        case PreviewMode::HiddenQuad:
            polygon({{c, r}, {c + 1, r}, {c + 1, r + 1}, {c, r + 1}});
            break;
    }
    return calls;
}

// Every mode: the fill, then each cell's calls, rows from the back, cells left to right.
TEST(DrawPreviewTest, CellsInTableOrderFromTheBackRow) {
    const HeightfieldImage image = hillsImage();
    for (PreviewMode mode :
         {PreviewMode::Wireframe, PreviewMode::HiddenTriangle, PreviewMode::HiddenQuad}) {
        SCOPED_TRACE(int(mode));
        Grid g;
        g.fieldsX = 4, g.fieldsY = 3, g.interpolate = true, g.mode = mode;
        Painted painted;
        paint(painted, g, image);
        RecordingSurface unused;
        const PreviewScene scene{unused, image, painted.settings,
                                 *makeProjectionFrame(painted.settings, kRect)};
        std::vector<std::string> expected = {kFill};
        SurfaceObject next = 3;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                const auto cell = expectedCell(scene, c, r, next);
                expected.insert(expected.end(), cell.begin(), cell.end());
            }
        }
        EXPECT_EQ(painted.surface.calls, expected);
        EXPECT_TRUE(painted.surface.problems.empty());
        EXPECT_TRUE(painted.surface.alive.empty());
        EXPECT_EQ(painted.surface.pen, 1u);
        EXPECT_EQ(painted.surface.brush, 2u);
    }
}

TEST(DrawPreviewTest, EightByEightWireframeIssues384MoveAndLinePairs) {
    Painted painted;
    paint(painted, Grid{}, hillsImage());
    const auto& calls = painted.surface.calls;
    ASSERT_EQ(calls.size(), 1 + 2 * 384u);
    for (std::size_t i = 1; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].substr(0, 4), i % 2 == 1 ? "move" : "line") << i;
    }
}

TEST(DrawPreviewTest, WithoutAnImageOnlyFillsAndReadsNothing) {
    HeightfieldImage image;
    Painted painted;
    painted.settings.fieldsX = 77;  // a marker no read-out would leave
    paint(painted, Grid{}, image);
    EXPECT_EQ(painted.surface.calls, std::vector<std::string>{kFill});
    EXPECT_EQ(painted.settings.fieldsX, 77);
    EXPECT_EQ(painted.settings.previewMode, PreviewMode::Wireframe);
}

// Settings under which nothing can be drawn: the fill alone, in every mode.
TEST(DrawPreviewTest, UndrawableSettingsLeaveThePaneWhite) {
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        Grid grid;
    };
    std::vector<Case> cases(5);
    cases[0] = {"negative Fields Y", Grid{}};
    cases[0].grid.fieldsY = -3;
    cases[1] = {"negative Fields X", Grid{}};
    cases[1].grid.fieldsX = -1;
    cases[2] = {"all extents zero", Grid{}};
    cases[2].grid.unitsX = cases[2].grid.unitsY = cases[2].grid.unitsZ = 0;
    cases[2].grid.zLow = cases[2].grid.zHigh = 0;
    cases[3] = {"height extent past 32 bits", Grid{}};
    cases[3].grid.unitsZ = max, cases[3].grid.zLow = 0, cases[3].grid.zHigh = 1;
    cases[4] = {"map range refused", Grid{}};
    cases[4].grid.unitsX = max;
    const HeightfieldImage image = hillsImage();
    for (Case& c : cases) {
        for (PreviewMode mode :
             {PreviewMode::Wireframe, PreviewMode::HiddenTriangle, PreviewMode::HiddenQuad}) {
            SCOPED_TRACE(c.name);
            c.grid.mode = mode;
            Painted painted;
            paint(painted, c.grid, image);
            EXPECT_EQ(painted.surface.calls, std::vector<std::string>{kFill});
            EXPECT_EQ(painted.settings.previewMode, mode);  // the settings were read
        }
    }
}

// Heights of +-4,000,000 with a height extent of 1 project far beyond 32 bits on a tall
// pane; whatever touches such a corner is left out, the rest is drawn.
TEST(DrawPreviewTest, CornersBeyond32BitsAreLeftOut) {
    Grid g;
    g.fieldsX = g.fieldsY = 2, g.unitsX = g.unitsY = 0;
    g.zLow = -4000000, g.zHigh = 4000000, g.unitsZ = -7999999;
    const SurfaceRect tall{0, 0, 300, 10000};
    const HeightfieldImage extreme = vertexImage(2, 2, 0, {});
    const HeightfieldImage mixed = vertexImage(2, 2, 128, {{{0, 0}, 0}});
    for (PreviewMode mode :
         {PreviewMode::Wireframe, PreviewMode::HiddenTriangle, PreviewMode::HiddenQuad}) {
        SCOPED_TRACE(int(mode));
        g.mode = mode;
        Painted allFar, someFar;
        paint(allFar, g, extreme, tall);
        paint(someFar, g, mixed, tall);
        EXPECT_EQ(allFar.surface.calls, std::vector<std::string>{"fill 0 0 300 10000"});
        // Only vertex (0, 0) is far: two edges of cell (0, 0), its back-left triangle or
        // its quad are left out of the four cells.
        const std::size_t expected[] = {1 + 4 * 12 - 4, 1 + 8 * 9 - 9, 1 + 4 * 9 - 9};
        EXPECT_EQ(someFar.surface.calls.size(), expected[int(mode)]);
        EXPECT_TRUE(someFar.surface.alive.empty());
    }
}

}  // namespace
}  // namespace morvane::testing
