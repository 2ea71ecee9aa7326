// Loading a 4097 x 4097 16-bit grey PNG with the core's reader, against the bare decode
// by stb_image of the same file, and sampling it to a 512 x 512-cell map. The last line
// of the run gives the ratio of the load to the bare decode.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "BenchSetup.h"
#include "ImageWriters.h"
#include "RealTimeReporter.h"
#include "mapfile/ByteSink.h"
#include "model/SettingsRange.h"
#include "model/formats/HeightfieldFormats.h"
#include "model/formats/PngReader.h"
#include "plan/LevelPlan.h"

namespace fs = std::filesystem;
using namespace morvane;

namespace {

constexpr int kImageSide = 4097;
constexpr int kCells = 512;

using bench::fatal;
using bench::FatalMessages;

class DiscardingSink : public ByteSink {
  public:
    bool write(const char*, std::size_t size) override {
        bytes += size;
        return true;
    }
    std::uint64_t bytes = 0;
};

// The picture is made and compressed once, before anything is timed.
struct Scene {
    bench::ScratchFolder folder;
    std::string png = folder.path("hills-4097.png");

    Scene() {
        tools::DeepHeightmap map;
        tools::makeDeepPattern("hills", kImageSide, kImageSide, 1, map);
        if (!tools::writeFile(png,
                              tools::encodePng(tools::pngPictureOf(map, tools::PngColour::Grey)))) {
            fatal("can't write " + png);
        }
    }
};

const Scene& scene() {
    static Scene shared;
    return shared;
}

void loadWithTheReader(HeightfieldImage& image) {
    FileSource file(scene().png.c_str());
    FatalMessages messages;
    if (!file.isOpen() || !readPng(image, file, messages)) fatal("can't load " + scene().png);
}

void BM_bareDecode(benchmark::State& state) {
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        stbi_us* samples = stbi_load_16(scene().png.c_str(), &width, &height, &channels, 0);
        if (samples == nullptr || width != kImageSide) fatal("stb_image can't decode the picture");
        benchmark::DoNotOptimize(samples[std::size_t(width) * height - 1]);
        stbi_image_free(samples);
    }
}

void BM_loadHeightfield(benchmark::State& state) {
    for (auto _ : state) {
        HeightfieldImage image;
        loadWithTheReader(image);
        benchmark::DoNotOptimize(image.sample(kImageSide - 1, kImageSide - 1));
    }
}

void BM_map512x512(benchmark::State& state) {
    HeightfieldImage image;
    loadWithTheReader(image);
    GenerationSettings settings = initialSettings();
    settings.fieldsX = settings.fieldsY = kCells;
    if (settingsRangeProblem(settings, image)) fatal("settings refused");
    for (auto _ : state) {
        DiscardingSink sink;
        const PlanResult plan = planLevel(image, levelRequest(settings, "e1u1/c_met11_2"));
        if (!plan.level || !writeLevel(sink, *plan.level, nullptr)) fatal("writeLevel failed");
        state.counters["map bytes"] = double(sink.bytes);
    }
}

BENCHMARK(BM_bareDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_loadHeightfield)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_map512x512)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    scene();  // the picture is written before the first timing
    morvane::bench::RealTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("load/bare decode", reporter.seconds("BM_loadHeightfield"),
                        reporter.seconds("BM_bareDecode"), true, 1.15);
    benchmark::Shutdown();
    return 0;
}
