// The compiler limits check on the 500 x 500-cell terrain that MapWriterBenchmark writes,
// against writeMap writing that terrain to a real file. The check reads the vertex
// heights from the terrain mesh, computed once beforehand (the writer computes its own):
// it gives the counter every brush's plane lines while it wants them, then the number of
// the others, and every vertex for the bounds. Once brush by brush, once with the number
// of brushes given first. The last lines of the run give the ratios to the write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RealTimeReporter.h"
#include "TargaWriter.h"
#include "mapgen/AtomicFileOutput.h"
#include "mapgen/CompilerLimits.h"
#include "mapgen/MapInputs.h"
#include "mapgen/MapWriter.h"
#include "model/VertexHeight.h"

namespace fs = std::filesystem;
using namespace morvane;

namespace {

constexpr int kImageSize = 511;
constexpr int kFields = 500;
const char* const kTexture = "e1u1/c_met11_2";

[[noreturn]] void fatal(const std::string& what) {
    std::fprintf(stderr, "CompilerLimitsBenchmark: %s\n", what.c_str());
    std::abort();
}

class StderrMessages : public MessageSink {
  public:
    void showMessage(const std::string& text) override { fatal("image: " + text); }
};

struct Scene {
    fs::path folder;
    HeightfieldImage image;
    GenerationSettings settings;
    std::vector<std::int32_t> heights;  // (fieldsX + 1) per vertex row, rows in order

    Scene() {
        std::string pattern = (fs::temp_directory_path() / "morvane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) fatal("can't create a temporary folder");
        folder = pattern;
        const std::string imagePath = (folder / "hills.tga").string();
        if (!tools::writeFile(imagePath,
                              tools::encodeTarga(tools::makeHills(kImageSize, kImageSize)))) {
            fatal("can't write " + imagePath);
        }
        StderrMessages messages;
        if (!image.allocateBuffer()) fatal("out of memory");
        loadHeightfieldFile(image, imagePath.c_str(), messages);
        settings = initialSettings();
        settings.fieldsX = kFields;
        settings.fieldsY = kFields;
        const std::string problem = mapInputProblem(settings, image, kTexture);
        if (!problem.empty()) fatal("settings refused: " + problem);
        for (std::int32_t j = 0; j <= kFields; ++j) {
            for (std::int32_t k = 0; k <= kFields; ++k) {
                heights.push_back(vertexHeight(image, settings, k, j));
            }
        }
    }
    ~Scene() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    MapVector top(std::int32_t k, std::int32_t j) const {
        return {k * settings.unitsX, -(j * settings.unitsY), heights[j * (kFields + 1) + k]};
    }
};

const Scene& scene() {
    static Scene shared;
    return shared;
}

MapVector below(const MapVector& top, std::int32_t depth) {
    return {top.x, top.y, top.z - depth};
}

// The five plane lines of a prism in the writer's order, from its top points.
void addPrism(CompilerLimitsCounter& counter, const MapVector (&top)[3], std::int32_t depth) {
    const MapVector bottom[3] = {below(top[0], depth), below(top[1], depth), below(top[2], depth)};
    const std::array<PlaneLine, 5> lines = {{
        {{top[0], top[2], bottom[2]}},
        {{top[2], top[1], bottom[1]}},
        {{top[1], top[0], bottom[0]}},
        {{top[0], top[1], top[2]}},
        {{bottom[0], bottom[2], bottom[1]}},
    }};
    counter.addBrush(lines.data(), lines.size());
}

// The cells' prisms as the grid writer orders them, while the counter wants lines.
void addTerrainBrushes(CompilerLimitsCounter& counter, const Scene& scene) {
    const std::int32_t depth = scene.settings.unitsZ;
    std::int64_t left = 2 * std::int64_t{kFields} * kFields;
    for (std::int32_t r = 0; r < kFields && counter.wantsLines(); ++r) {
        for (std::int32_t c = 0; c < kFields && counter.wantsLines(); ++c) {
            const MapVector first[3] = {scene.top(c, r + 1), scene.top(c, r), scene.top(c + 1, r)};
            const MapVector second[3] = {scene.top(c, r + 1), scene.top(c + 1, r),
                                         scene.top(c + 1, r + 1)};
            addPrism(counter, first, depth);
            addPrism(counter, second, depth);
            left -= 2;
        }
    }
    counter.addBrushes(left);
}

LimitsEstimate checkTerrain(const Scene& scene, std::int64_t brushTotal) {
    CompilerLimitsCounter counter(brushTotal);
    addTerrainBrushes(counter, scene);
    for (std::int32_t j = 0; j <= kFields; ++j) {
        for (std::int32_t k = 0; k <= kFields; ++k) {
            const MapVector top = scene.top(k, j);
            counter.addPoint(top);
            counter.addPoint(below(top, scene.settings.unitsZ));
        }
    }
    counter.addTextureName(kTexture);
    return counter.estimate();
}

bool writeTerrain(const Scene& scene, const std::string& path) {
    AtomicFileOutput output(path);
    return output.open() &&
           writeMap(output.sink(), scene.settings, scene.image, kTexture, nullptr) &&
           output.commit();
}

void BM_writeMap(benchmark::State& state) {
    const std::string path = (scene().folder / "writemap.map").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
        if (!writeTerrain(scene(), path)) fatal("writing " + path + " failed");
    }
    fs::remove(path);
}

void timeCheck(benchmark::State& state, std::int64_t brushTotal) {
    LimitsEstimate estimate;
    for (auto _ : state) {
        estimate = checkTerrain(scene(), brushTotal);
        benchmark::DoNotOptimize(estimate);
    }
    if (estimate.brushes != 2 * kFields * kFields ||
        estimate.brushSides.known != LimitCount::Known::MoreThan) {
        fatal("the check counted something else than the terrain");
    }
}

void BM_limitsCheck(benchmark::State& state) {
    timeCheck(state, -1);
}
void BM_limitsCheckKnownTotal(benchmark::State& state) {
    timeCheck(state, 2 * std::int64_t{kFields} * kFields);
}

BENCHMARK(BM_writeMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_limitsCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_limitsCheckKnownTotal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    morvane::bench::RealTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double write = reporter.seconds("BM_writeMap");
    reporter.printRatio("limitsCheck/writeMap", reporter.seconds("BM_limitsCheck"), write, true,
                        0.10);
    reporter.printRatio("limitsCheckKnownTotal/writeMap",
                        reporter.seconds("BM_limitsCheckKnownTotal"), write, true, 0.10);
    benchmark::Shutdown();
    return 0;
}
