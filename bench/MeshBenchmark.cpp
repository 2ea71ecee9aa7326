// Simplifying a 1024 x 1024-cell grid at an error of 4 units against writing that grid's
// full-resolution map (about 900 MB) to a file in the same folder, in one run. Terrains:
// the map writer benchmark's hills (heights -64..64) with cells of 4 units, a map of the
// 4096 units a compiler takes when centred; the same with its 64-unit cells, 65,536 units
// across, whose gentle slopes only small prisms can follow without the compiler turning
// their tops level; the bundled sample (heights 0..512) with 4-unit cells. The two
// baseline meshers run on the same grids. Last, the whole plan of a --game-ready --fit
// level of 128 x 128 cells of 48 units, as the command line runs it, and the same searched
// on the compiler's compiles where MORVANE_BENCH_COMPILER names one. The last lines give
// the ratios. Times are real times: sampling, the RTIN and the decimation's block passes
// run on as many threads as the processor has, and the CPU column counts the benchmark's
// own thread only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "BenchSetup.h"
#include "GreedyInsertionMesher.h"
#include "RealTimeReporter.h"
#include "TargaWriter.h"
#include "mapfile/AtomicFileOutput.h"
#include "mesh/RtinMesher.h"
#include "mesh/TerrainSimplifier.h"
#include "model/SettingsRange.h"
#include "model/formats/HeightfieldFormats.h"
#include "plan/LevelPlan.h"
#include "process/ProgramRunner.h"

namespace fs = std::filesystem;
using namespace morvane;

namespace {

constexpr int kCells = 1024;
constexpr double kMaxError = 4;
const char* const kTexture = "e1u1/c_met11_2";
const unsigned kThreads = std::max(1u, std::thread::hardware_concurrency());

using bench::fatal;
using bench::FatalMessages;

// A heightfield at 1024 x 1024 cells in a folder of its own, where its full map is written.
struct BenchTerrain {
    bench::ScratchFolder folder;
    HeightfieldImage image;
    GenerationSettings settings = initialSettings();  // units 64/64/8, smoothing on

    BenchTerrain(const tools::Heightmap& pixels, std::int32_t zLow, std::int32_t zHigh,
                 std::int32_t units) {
        bench::loadThroughTarga(pixels, folder.path("terrain.tga"), image);
        settings.fieldsX = settings.fieldsY = kCells;
        settings.unitsX = settings.unitsY = units;
        settings.zLow = zLow;
        settings.zHigh = zHigh;
        if (settingsRangeProblem(settings, image)) fatal("settings refused");
    }
};

tools::Heightmap samplePixels() {
    const char* path = MORVANE_SAMPLE_IMAGE;
    HeightfieldImage image;
    FatalMessages messages;
    if (!image.allocateBuffer() || !loadHeightfieldFile(image, path, messages)) fatal(path);
    tools::Heightmap map;
    map.width = image.width;
    map.height = image.height;
    // The Targa writer takes rows in file order, bottom up; the model's row 0 is the top.
    for (std::int32_t fileRow = 0; fileRow < image.height; ++fileRow) {
        for (std::int32_t column = 0; column < image.width; ++column) {
            const std::uint32_t value = image.sample(image.height - 1 - fileRow, column);
            map.pixels.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return map;
}

BenchTerrain& hills4096() {
    static BenchTerrain terrain(tools::makeHills(511, 511), -64, 64, 4);
    return terrain;
}

BenchTerrain& hills65536() {
    static BenchTerrain terrain(tools::makeHills(511, 511), -64, 64, 64);
    return terrain;
}

BenchTerrain& sample4096() {
    static BenchTerrain terrain(samplePixels(), 0, 512, 4);
    return terrain;
}

void BM_writeFullMap(benchmark::State& state, BenchTerrain& (*terrain)()) {
    const BenchTerrain& t = terrain();
    const std::string path = t.folder.path("full.map");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
        AtomicFileOutput output(path);
        const PlanResult plan = planLevel(t.image, levelRequest(t.settings, kTexture));
        if (!plan.level || !output.open() || !writeLevel(output.sink(), *plan.level, nullptr) ||
            !output.commit()) {
            fatal("writing " + path + " failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
    fs::remove(path);
}

// Sampling the vertex heights is counted in: the full map's writer samples them too.
template <typename Mesher>
void timeMesher(benchmark::State& state, BenchTerrain& (*terrain)(), Mesher mesher) {
    const BenchTerrain& t = terrain();
    std::size_t triangles = 0;
    for (auto _ : state) {
        Terrain sampled(t.image, t.settings);
        sampled.sampleHeights(kThreads);
        triangles = mesher(*sampled.heights()).triangles.size();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_simplify(benchmark::State& state, BenchTerrain& (*terrain)()) {
    const mesh::CellSize cell{terrain().settings.unitsX, terrain().settings.unitsY};
    timeMesher(state, terrain, [cell](const mesh::HeightGrid& g) {
        return mesh::simplifyTerrain(g, kMaxError, cell, kThreads);
    });
}

void BM_rtin(benchmark::State& state, BenchTerrain& (*terrain)()) {
    timeMesher(state, terrain, [](const mesh::HeightGrid& g) {
        return mesh::rtinMesh(g, mesh::ErrorBound(kMaxError), kThreads);
    });
}

void BM_greedy(benchmark::State& state, BenchTerrain& (*terrain)()) {
    timeMesher(state, terrain, [](const mesh::HeightGrid& g) {
        return mesh::greedyInsertionMesh(g, mesh::ErrorBound(kMaxError));
    });
}

#define MESH_BENCHMARKS(terrain)                         \
    BENCHMARK_CAPTURE(BM_writeFullMap, terrain, terrain) \
        ->Unit(benchmark::kMillisecond)                  \
        ->UseRealTime()                                  \
        ->Iterations(3);                                 \
    BENCHMARK_CAPTURE(BM_simplify, terrain, terrain)     \
        ->Unit(benchmark::kMillisecond)                  \
        ->UseRealTime()                                  \
        ->Iterations(3);                                 \
    BENCHMARK_CAPTURE(BM_rtin, terrain, terrain)         \
        ->Unit(benchmark::kMillisecond)                  \
        ->UseRealTime()                                  \
        ->Iterations(3);                                 \
    BENCHMARK_CAPTURE(BM_greedy, terrain, terrain)       \
        ->Unit(benchmark::kMillisecond)                  \
        ->UseRealTime()                                  \
        ->Iterations(3)

MESH_BENCHMARKS(hills4096);
MESH_BENCHMARKS(hills65536);
MESH_BENCHMARKS(sample4096);

// The README's example: the sample at 128 x 128 cells of 48 units, heights 0..512, sealed,
// detail and centred, at the smallest error that fits the compiler's limits.
void BM_fitGameReady128(benchmark::State& state) {
    static BenchTerrain sample(samplePixels(), 0, 512, 48);
    LevelRequest request = levelRequest(sample.settings, kTexture);
    request.settings.fieldsX = request.settings.fieldsY = 128;
    request.options.seal = request.options.detail = request.options.center = true;
    request.simplification = Simplification::Fit;
    request.threads = kThreads;
    double found = 0;
    for (auto _ : state) {
        const PlanResult plan = planLevel(sample.image, request);
        if (!plan.level) fatal("--fit found no bound on the sample");
        found = plan.level->fit->maxError;
    }
    state.counters["max_error"] = found;
}
BENCHMARK(BM_fitGameReady128)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same fit searched on the compiler's own compiles, with the compiler that
// MORVANE_BENCH_COMPILER names (Quake 2's program): how many it takes, of at most 8.
void BM_fitCompiled128(benchmark::State& state) {
    const char* compiler = std::getenv("MORVANE_BENCH_COMPILER");
    if (compiler == nullptr) {
        state.SkipWithError("MORVANE_BENCH_COMPILER names no compiler");
        return;
    }
    static BenchTerrain sample(samplePixels(), 0, 512, 48);
    LevelRequest request = levelRequest(sample.settings, kTexture);
    request.settings.fieldsX = request.settings.fieldsY = 128;
    request.options.seal = request.options.detail = request.options.center = true;
    request.simplification = Simplification::Fit;
    request.threads = kThreads;
    request.compiler = CompilerAccess{compiler, fs::temp_directory_path().string(), runProgram};
    double found = 0;
    int compiles = 0;
    for (auto _ : state) {
        const PlanResult plan = planLevel(sample.image, request);
        if (!plan.level) fatal("--fit --compiler found no bound on the sample");
        found = plan.level->fit->maxError;
        compiles = plan.level->fit->compiles;
    }
    state.counters["max_error"] = found;
    state.counters["compiles"] = compiles;
}
BENCHMARK(BM_fitCompiled128)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    morvane::bench::RealTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* terrain : {"hills4096", "hills65536", "sample4096"}) {
        const std::string name(terrain);
        reporter.printRatio("simplify/writeFullMap " + name,
                            reporter.seconds("BM_simplify/" + name),
                            reporter.seconds("BM_writeFullMap/" + name), true, 1);
    }
    benchmark::Shutdown();
    return 0;
}
