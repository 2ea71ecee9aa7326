// Writing a 500 x 500-cell map (about 221 MB) to a real file: the planned level written
// through AtomicFileOutput, against the grid writer as it was before the brushes came from
// one source, against a plain snprintf-per-line writer and against copying the finished
// file with cp; and the same terrain as a game-ready level (sealed, detail, centred),
// whose longer text must come at the plain writer's bytes per second. The last lines of
// the run give the ratios between them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "LegacyGridWriter.h"
#include "RealTimeReporter.h"
#include "TargaWriter.h"
#include "mapfile/AtomicFileOutput.h"
#include "model/SettingsRange.h"
#include "model/VertexHeight.h"
#include "plan/LevelPlan.h"

namespace fs = std::filesystem;
using namespace morvane;

namespace {

constexpr int kImageSize = 511;  // the largest square image the loader accepts
constexpr int kFields = 500;
const char* const kTexture = "e1u1/c_met11_2";

using bench::fatal;

// What every benchmark shares: a folder of its own, the loaded image and the settings.
struct Scene {
    bench::ScratchFolder folder;
    HeightfieldImage image;
    GenerationSettings settings;

    Scene() {
        bench::loadThroughTarga(tools::makeHills(kImageSize, kImageSize), folder.path("hills.tga"),
                                image);
        settings = initialSettings();  // units 64/64/8, z -64..64, smoothing on
        settings.fieldsX = kFields;
        settings.fieldsY = kFields;
        if (settingsRangeProblem(settings, image)) fatal("settings refused");
    }
    std::string path(const char* name) const { return folder.path(name); }
};

Level planned(const Scene& scene, const LevelOptions& options = {}) {
    PlanResult plan = planLevel(scene.image, levelRequest(scene.settings, kTexture, options));
    if (!plan.level) fatal("the plan gave no level");
    return std::move(*plan.level);
}

bool writeWithAtomicFileOutput(const Level& level, const std::string& path) {
    AtomicFileOutput output(path);
    return output.open() && writeLevel(output.sink(), level, nullptr) && output.commit();
}

bool writeLegacy(const Scene& scene, const std::string& path) {
    AtomicFileOutput output(path);
    return output.open() &&
           bench::writeLegacyMap(output.sink(), scene.settings, scene.image, kTexture) &&
           output.commit();
}

LevelOptions gameReady() {
    LevelOptions options;
    options.seal = options.detail = options.center = true;
    return options;
}

// What the command line does for --game-ready: plan, then write.
bool writeGameReady(const Scene& scene, const std::string& path) {
    return writeWithAtomicFileOutput(planned(scene, gameReady()), path);
}

// The plain way: heights per brush, every line through snprintf into a line buffer,
// one fwrite per line.
class SnprintfWriter {
  public:
    SnprintfWriter(std::FILE* file, const Scene& scene) : file_(file), scene_(scene) {}

    void writeMap() {
        line("{\r\n");
        line("\"classname\" \"worldspawn\"\r\n");
        const GenerationSettings& s = scene_.settings;
        std::int32_t number = 0;
        for (std::int32_t r = 0; r < s.fieldsY; ++r) {
            for (std::int32_t c = 0; c < s.fieldsX; ++c) {
                brush(number++, {c, c, c + 1}, {r + 1, r, r});
                brush(number++, {c, c + 1, c + 1}, {r + 1, r, r + 1});
            }
        }
        line("}\r\n");
    }

  private:
    struct Indices {
        std::int32_t v[3];
    };

    void line(const char* text) { std::fwrite(text, 1, std::strlen(text), file_); }

    void brush(std::int32_t number, Indices column, Indices row) {
        const GenerationSettings& s = scene_.settings;
        std::int32_t x[3], y[3], z[3], bottom[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = column.v[k] * s.unitsX;
            y[k] = -(row.v[k] * s.unitsY);
            z[k] = vertexHeight(scene_.image, s, column.v[k], row.v[k]);
            bottom[k] = z[k] - s.unitsZ;
        }
        formatted("// brush %d\r\n{\r\n", number);
        plane(x[0], y[0], z[0], x[2], y[2], z[2], x[2], y[2], bottom[2]);
        plane(x[2], y[2], z[2], x[1], y[1], z[1], x[1], y[1], bottom[1]);
        plane(x[1], y[1], z[1], x[0], y[0], z[0], x[0], y[0], bottom[0]);
        plane(x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]);
        plane(x[0], y[0], bottom[0], x[2], y[2], bottom[2], x[1], y[1], bottom[1]);
        line("}\r\n");
    }

    template <typename... Values>
    void formatted(const char* pattern, Values... values) {
        const int size = std::snprintf(buffer_, sizeof buffer_, pattern, values...);
        std::fwrite(buffer_, 1, static_cast<std::size_t>(size), file_);
    }

    void plane(int ax, int ay, int az, int bx, int by, int bz, int cx, int cy, int cz) {
        formatted("( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s 0 0 0 1 1\r\n", ax, ay, az, bx, by, bz,
                  cx, cy, cz, kTexture);
    }

    std::FILE* file_;
    const Scene& scene_;
    char buffer_[512];
};

bool writeWithSnprintf(const Scene& scene, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    SnprintfWriter(file, scene).writeMap();
    return std::fclose(file) == 0;
}

bool copyWithCp(const std::string& from, const std::string& to) {
    const std::string command = "cp '" + from + "' '" + to + "'";
    return std::system(command.c_str()) == 0;
}

std::vector<char> readAll(const std::string& path) {
    std::vector<char> bytes(fs::file_size(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        fatal("can't read " + path);
    }
    std::fclose(file);
    return bytes;
}

// Both writers once, before anything is timed: a baseline that wrote other bytes
// would make every figure meaningless.
void checkSameBytes(const Scene& scene) {
    const std::string ours = scene.path("check-writemap.map");
    const std::string plain = scene.path("check-snprintf.map");
    const std::string legacy = scene.path("check-legacy.map");
    if (!writeWithAtomicFileOutput(planned(scene), ours)) fatal("writeLevel failed");
    if (!writeWithSnprintf(scene, plain)) fatal("the snprintf writer failed");
    if (!writeLegacy(scene, legacy)) fatal("the legacy grid writer failed");
    if (readAll(ours) != readAll(plain) || readAll(ours) != readAll(legacy)) {
        fatal("the writers wrote different bytes: " + ours + " " + plain + " " + legacy);
    }
    fs::remove(plain);
    fs::remove(legacy);
    fs::rename(ours, scene.path("source.map"));  // what the cp benchmark copies
}

struct CheckedScene : Scene {
    CheckedScene() { checkSameBytes(*this); }
};

const Scene& scene() {
    static CheckedScene shared;
    return shared;
}

// The size of what each benchmark wrote, by its name.
std::map<std::string, double> bytesWritten;

// Every iteration creates its output afresh, as a new map would be.
template <typename Write>
void timeWrites(benchmark::State& state, const char* name, const std::string& path, Write write) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
        if (!write()) fatal("writing " + path + " failed");
    }
    const auto size = static_cast<std::int64_t>(fs::file_size(path));
    state.SetBytesProcessed(state.iterations() * size);
    bytesWritten[name] = double(size);
    fs::remove(path);
}

// The writer alone: the level is planned once, outside the timing.
void BM_writeMap(benchmark::State& state) {
    const std::string path = scene().path("writemap.map");
    const Level level = planned(scene());
    timeWrites(state, "BM_writeMap", path, [&] { return writeWithAtomicFileOutput(level, path); });
}

void BM_legacyGridWriter(benchmark::State& state) {
    const std::string path = scene().path("legacy.map");
    timeWrites(state, "BM_legacyGridWriter", path, [&] { return writeLegacy(scene(), path); });
}

void BM_writeGameReady(benchmark::State& state) {
    const std::string path = scene().path("game-ready.map");
    timeWrites(state, "BM_writeGameReady", path, [&] { return writeGameReady(scene(), path); });
}

// What the command line does before any map: the plan's survey of the terrain's brushes,
// its composition and the compiler's counts.
void BM_limitsCheck(benchmark::State& state) {
    for (auto _ : state) {
        const Level level = planned(scene());
        benchmark::DoNotOptimize(level.breaches.data());
    }
}

// The same on a sealed level at the compiler's brush-side limit (46 x 46 cells), where
// every brush's sides and planes are derived: for the record, not against a target.
void BM_limitsCheckAtTheSideLimit(benchmark::State& state) {
    Scene small;
    small.settings.fieldsX = small.settings.fieldsY = 46;
    LimitsEstimate limits;
    for (auto _ : state) {
        limits = planned(small, gameReady()).counts;
        benchmark::DoNotOptimize(limits);
    }
    if (limits.brushSides.known != LimitCount::Known::Counted) fatal("46 x 46 was not counted");
}

void BM_snprintfBaseline(benchmark::State& state) {
    const std::string path = scene().path("snprintf.map");
    timeWrites(state, "BM_snprintfBaseline", path,
               [&] { return writeWithSnprintf(scene(), path); });
}

void BM_cpCopy(benchmark::State& state) {
    const std::string path = scene().path("copy.map");
    timeWrites(state, "BM_cpCopy", path,
               [&] { return copyWithCp(scene().path("source.map"), path); });
}

BENCHMARK(BM_writeMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_legacyGridWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_writeGameReady)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_limitsCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_limitsCheckAtTheSideLimit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_snprintfBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_cpCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    morvane::bench::RealTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.seconds("BM_writeMap");
    reporter.printRatio("snprintf/writeMap", reporter.seconds("BM_snprintfBaseline"), ours, false,
                        6);
    reporter.printRatio("writeMap/cp", ours, reporter.seconds("BM_cpCopy"), true, 1.5);
    reporter.printRatio("legacy grid writer/writeMap", reporter.seconds("BM_legacyGridWriter"),
                        ours, false, 0.95);
    if (bytesWritten.count("BM_writeMap") != 0 && bytesWritten.count("BM_writeGameReady") != 0) {
        const double plainRate = bytesWritten["BM_writeMap"] / ours;
        const double gameReadyRate =
            bytesWritten["BM_writeGameReady"] / reporter.seconds("BM_writeGameReady");
        std::printf(
            "game-ready text: %.1f%% longer than the plain map\n",
            100.0 * (bytesWritten["BM_writeGameReady"] / bytesWritten["BM_writeMap"] - 1.0));
        reporter.printRatio("game-ready bytes per second / plain", gameReadyRate, plainRate, false,
                            0.9);
    }
    reporter.printRatio("limits check/writeMap", reporter.seconds("BM_limitsCheck"), ours, true,
                        0.1);
    benchmark::Shutdown();
    return 0;
}
