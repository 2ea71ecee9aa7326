// The preview of a 500 x 500-cell heightfield drawn into the raster surface at the
// dialog pane's size, in each mode, against a pass that only evaluates the vertex
// heights the mode uses. The last lines of the run give the ratios between them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "MemorySource.h"
#include "PaneDrawing.h"
#include "RealTimeReporter.h"
#include "SettingsControls.h"
#include "TargaWriter.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "model/VertexHeight.h"
#include "model/formats/HeightfieldFormats.h"
#include "preview/Preview.h"
#include "preview/RasterSurface.h"

namespace morvane {
namespace {

constexpr int kCells = 500;
constexpr int kPaneWidth = 298;  // the dialog's pane at 96 DPI, inside its border
constexpr int kPaneHeight = 245;

// The dialog's defaults on a grid of kCells x kCells, in the given preview mode.
testing::StoredControlValues controlsFor(PreviewMode mode) {
    testing::StoredControlValues controls;
    controls.setNumber(NumberSetting::FieldsX, kCells);
    controls.setNumber(NumberSetting::FieldsY, kCells);
    controls.setPreviewMode(mode);
    return controls;
}

const HeightfieldImage& hills() {
    static const HeightfieldImage image = [] {
        const tools::Heightmap map = tools::makeHills(kCells + 1, kCells + 1);
        const std::vector<std::uint8_t> bytes = tools::encodeTarga(map);
        HeightfieldImage loaded;
        loaded.allocateBuffer();
        morvane::testing::MemorySource source(bytes);
        struct Quiet : MessageSink {
            void showMessage(const std::string& text) override {
                std::fprintf(stderr, "%s\n", text.c_str());
            }
        } messages;
        loadHeightfield(loaded, &source, messages);
        return loaded;
    }();
    return image;
}

// The vertices (as offsets from the cell's corner (c, r)) whose heights a cell of each
// mode evaluates: the ends of six edges; per triangle its three corners and again the
// three for the shade; the quad's four corners and its first three for the shade.
const std::vector<std::pair<int, int>>& heightsPerCell(PreviewMode mode) {
    static const std::vector<std::pair<int, int>> wireframe = {{0, 1}, {0, 0}, {0, 0}, {1, 0},
                                                               {1, 0}, {0, 1}, {0, 1}, {1, 0},
                                                               {1, 0}, {1, 1}, {1, 1}, {0, 1}};
    static const std::vector<std::pair<int, int>> triangle = {{0, 1}, {0, 0}, {1, 0}, {0, 1},
                                                              {0, 0}, {1, 0}, {0, 1}, {1, 0},
                                                              {1, 1}, {0, 1}, {1, 0}, {1, 1}};
    static const std::vector<std::pair<int, int>> quad = {{0, 0}, {1, 0}, {1, 1}, {0, 1},
                                                          {0, 0}, {1, 0}, {1, 1}};
    return mode == PreviewMode::Wireframe        ? wireframe
           : mode == PreviewMode::HiddenTriangle ? triangle
                                                 : quad;
}

void BM_preview(benchmark::State& state, PreviewMode mode) {
    const HeightfieldImage& image = hills();
    const testing::StoredControlValues controls = controlsFor(mode);
    RasterSurface surface(kPaneWidth, kPaneHeight);
    GenerationSettings settings;
    for (auto _ : state) {
        testing::paintPane(surface, {0, 0, kPaneWidth, kPaneHeight}, controls, settings, image);
        benchmark::DoNotOptimize(surface.rgb().data());
        benchmark::ClobberMemory();
    }
}

void BM_heights(benchmark::State& state, PreviewMode mode) {
    const HeightfieldImage& image = hills();
    const testing::StoredControlValues controls = controlsFor(mode);
    GenerationSettings settings;
    readSettings(controls, settings);
    const auto& offsets = heightsPerCell(mode);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int32_t r = 0; r < settings.fieldsY; ++r) {
            for (std::int32_t c = 0; c < settings.fieldsX; ++c) {
                for (const auto& [dx, dy] : offsets) {
                    sum += vertexHeight(image, settings, c + dx, r + dy);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

const char* const kModeNames[] = {"wireframe", "triangle", "quad"};

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
    using namespace morvane;
    for (int m = 0; m < 3; ++m) {
        const PreviewMode mode = PreviewMode(m);
        benchmark::RegisterBenchmark((std::string("heights/") + kModeNames[m]).c_str(), BM_heights,
                                     mode)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("preview/") + kModeNames[m]).c_str(), BM_preview,
                                     mode)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RealTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : kModeNames) {
        reporter.printRatio(std::string("preview/heights ") + name,
                            reporter.seconds(std::string("preview/") + name),
                            reporter.seconds(std::string("heights/") + name), true, 3);
    }
    benchmark::Shutdown();
    return 0;
}
