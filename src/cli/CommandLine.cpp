#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Version.h"
#include "cli/CommandLineOptions.h"
#include "cli/HeightfieldInput.h"
#include "cli/InterruptCleanup.h"
#include "cli/PreviewPicture.h"
#include "cli/ProgressBar.h"
#include "mapgen/AtomicFileOutput.h"
#include "mapgen/LimitsCheck.h"
#include "mapgen/MapInputs.h"
#include "mapgen/MapWriter.h"
#include "mapgen/SimplifiedTerrain.h"
#include "mesh/HeightGrid.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "model/SettingsLimits.h"
#include "model/VertexHeight.h"

namespace morvane {
namespace {

// Messages are written for a message box; on a terminal each becomes one line.
std::string oneLine(std::string text) {
    for (std::size_t at; (at = text.find("\n\n")) != std::string::npos;) text.replace(at, 2, " ");
    for (char& c : text) c = c == '\n' ? ' ' : c;
    return text;
}

class StderrMessages : public MessageSink {
  public:
    explicit StderrMessages(std::string file) : file_(std::move(file)) {}
    void showMessage(const std::string& text) override { printError(file_, text); }

  private:
    std::string file_;
};

class CountingSink : public ByteSink {
  public:
    explicit CountingSink(ByteSink& inner) : inner_(inner) {}
    bool write(const char* data, std::size_t size) override {
        bytes += size;
        return inner_.write(data, size);
    }
    unsigned long long bytes = 0;

  private:
    ByteSink& inner_;
};

class StdoutSink : public ByteSink {
  public:
    bool write(const char* data, std::size_t size) override {
        return std::fwrite(data, 1, size, stdout) == size;
    }
};

std::string outputDescription(const std::string& output) {
    return output == "-" ? "the map to standard output" : output;
}

struct Level {
    const GenerationSettings& settings;
    const HeightfieldImage& image;
    LevelComposition composition;
    LimitsEstimate limits;  // what the compiler will count, for levels with cells
};

void printSummary(std::FILE* to, const std::string& output, const Level& level,
                  unsigned long long bytes) {
    const GenerationSettings& s = level.settings;
    const LevelComposition& composition = level.composition;
    const bool hasCells = s.fieldsX > 0 && s.fieldsY > 0;
    const long long terrain =
        composition.simplified
            ? static_cast<long long>(composition.simplified->mesh.triangles.size())
        : hasCells ? 2LL * s.fieldsX * s.fieldsY
                   : 0;
    const long long brushes = terrain + static_cast<long long>(composition.hull.size());
    std::fprintf(to, "Wrote %s from a %d x %d heightfield: a grid of %d x %d cells, %lld brushes",
                 outputDescription(output).c_str(), int(level.image.width), int(level.image.height),
                 int(s.fieldsX), int(s.fieldsY), brushes);
    if (hasCells) {
        const LevelBounds b = levelBounds(composition.terrain, composition);
        std::fprintf(to, ", spanning X %lld to %lld, Y %lld to %lld and Z %lld to %lld",
                     static_cast<long long>(b.minX), static_cast<long long>(b.maxX),
                     static_cast<long long>(b.minY), static_cast<long long>(b.maxY),
                     static_cast<long long>(b.minZ), static_cast<long long>(b.maxZ));
    }
    if (!composition.entities.empty()) {
        std::fprintf(to, ", with %zu point entities", composition.entities.size());
    }
    std::fprintf(to, "; %llu bytes written.\n", bytes);
    if (hasCells) {
        const LevelBounds b = levelBounds(composition.terrain, composition);
        std::fprintf(to, "Compiler budget: %s.\n",
                     limitsBudget(level.limits, b, !composition.hull.empty()).c_str());
    }
}

bool writeTo(ByteSink& sink, const Options& options, const Level& level,
             unsigned long long& bytes) {
    CountingSink counting(sink);
    ProgressBar progress(level.settings.fieldsY);
    const bool ok =
        writeLevel(counting, level.settings, level.image, options.texture, level.composition,
                   [&](std::int32_t row) { progress.rowStarted(row); });
    bytes = counting.bytes;
    return ok;
}

bool writeOutput(const Options& options, const Level& level, unsigned long long& bytes) {
    if (options.output == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        StdoutSink sink;
        const bool ok = writeTo(sink, options, level, bytes) && std::fflush(stdout) == 0;
        if (!ok) printError("standard output", "Error while writing map file.");
        return ok;
    }
    InterruptCleanup cleanup(options.output);
    AtomicFileOutput file(options.output, &cleanup);
    if (!file.open()) {
        printError(options.output, "Can't create file: " + file.errorText());
        return false;
    }
    InterruptibleSink sink(file.sink());
    if (!writeTo(sink, options, level, bytes) || !file.commit()) {
        file.discard();  // an interrupted write ends the process here
        printError(options.output, "Error while writing map file: " + file.errorText());
        return false;
    }
    return true;
}

void printPreviewSummary(std::FILE* to, const Options& options, const GenerationSettings& s) {
    const PictureSize size = *parsePictureSize(options.previewSize);
    std::fprintf(to, "Wrote %s: a %d x %d pixel %s preview of %d x %d cells.\n",
                 options.preview.c_str(), size.width, size.height,
                 options.meshPreview ? "mesh" : previewModeName(s.previewMode), int(s.fieldsX),
                 int(s.fieldsY));
}

// What the compiler would refuse, said before anything is written. With --strict
// that is an error and nothing is written.
bool passesLimitsCheck(const Options& options, const Level& level) {
    const LevelComposition& composition = level.composition;
    std::vector<std::string> warnings =
        geometryWarnings(level.settings, levelBounds(composition.terrain, composition),
                         options.texture, composition);
    for (std::string& warning : countWarnings(level.limits)) warnings.push_back(std::move(warning));
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgramName, options.strict ? "error" : "warning",
                     warning.c_str());
    }
    if (!options.strict || warnings.empty()) return true;
    printError(options.output == "-" ? "standard output" : options.output,
               "not written: --strict refuses a map the compiler would refuse.");
    return false;
}

// A texture the map can't carry is the option's fault, not the heightfield's.
bool textureAccepted(const char* option, const std::string& texture) {
    const std::string problem = textureNameProblem(texture);
    if (problem.empty()) return true;
    printError(texture.empty() ? option : std::string(option) + " \"" + texture + "\"", problem);
    return false;
}

bool texturesAccepted(const Options& options) {
    const std::string& hull = options.level.hullTexture;
    return textureAccepted("--texture", options.texture) &&
           (hull.empty() || textureAccepted("--hull-texture", hull));
}

// Whether the level as the options compose it stays within the compiler's counts.
bool countsFit(const LimitsEstimate& limits) {
    for (const LimitBreach& breach : brokenLimits(limits)) {
        if (breach.limit == CompilerLimit::Brushes || breach.limit == CompilerLimit::BrushSides ||
            breach.limit == CompilerLimit::Planes) {
            return false;
        }
    }
    return true;
}

bool fitsAt(Level& level, SimplifiedTerrain& terrain, double maxError) {
    resimplify(terrain, level.settings, maxError);
    level.limits = countLevel(level.settings, level.image, level.composition);
    return countsFit(level.limits);
}

// The smallest error bound, in half units, at which the counts fit: doubling until one
// fits, then halving the gap. False when not even a bound of the terrain's whole height
// span does (what the counts hold then is the hull and the fewest triangles).
bool fitMaxError(Level& level, SimplifiedTerrain& terrain) {
    const auto [lowest, highest] =
        std::minmax_element(terrain.grid.heights.begin(), terrain.grid.heights.end());
    const double span = std::max(1.0, double(*highest) - double(*lowest));
    if (fitsAt(level, terrain, 0)) return true;
    double low = 0;  // does not fit
    double high = 0.5;
    while (!fitsAt(level, terrain, high)) {
        low = high;
        if (high > span) return false;
        high *= 2;
    }
    while (high - low > 0.5) {
        const double middle = std::floor((low + high)) / 2;  // a multiple of 0.5
        if (fitsAt(level, terrain, middle)) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return fitsAt(level, terrain, high);
}

// Replaces the level's grid with the mesh the options ask for.
bool simplifyLevel(const Options& options, Level& level) {
    auto terrain = std::make_shared<SimplifiedTerrain>(
        simplifiedTerrain(level.image, level.settings, options.maxError.value_or(0)));
    level.composition.simplified = terrain;
    if (!options.fit) return true;
    if (!fitMaxError(level, *terrain)) {
        printError(options.heightfield,
                   "--fit: no --max-error brings the level within the compiler's limits.");
        return false;
    }
    std::fprintf(stderr, "%s: --fit: --max-error %g fits the compiler's limits\n", kProgramName,
                 terrain->maxError);
    return true;
}

void printSimplifiedSummary(std::FILE* to, const Level& level) {
    const SimplifiedTerrain* terrain = level.composition.simplified.get();
    if (terrain == nullptr) return;
    const double full = 2.0 * level.settings.fieldsX * level.settings.fieldsY;
    std::fprintf(to,
                 "Simplified: %zu terrain brushes instead of the full grid's %.0f (%.1f%%); "
                 "largest error %.2f of at most %g units.\n",
                 terrain->mesh.triangles.size(), full,
                 100.0 * double(terrain->mesh.triangles.size()) / full, terrain->largestError,
                 terrain->maxError);
}

// The edges a mesh preview draws: the simplified triangles', else the full grid's.
std::vector<GridEdge> previewEdges(const Level& level) {
    const GenerationSettings& s = level.settings;
    const SimplifiedTerrain* terrain = level.composition.simplified.get();
    const mesh::TriangleMesh full =
        terrain == nullptr ? mesh::fullGridMesh(s.fieldsX, s.fieldsY) : mesh::TriangleMesh{};
    const mesh::TriangleMesh& shown = terrain == nullptr ? full : terrain->mesh;
    const std::int32_t columns = s.fieldsX + 1;
    std::vector<GridEdge> edges;
    for (const mesh::MeshEdge& e : mesh::meshEdges(shown)) {
        edges.push_back({std::int32_t(e.first % columns), std::int32_t(e.first / columns),
                         std::int32_t(e.second % columns), std::int32_t(e.second / columns)});
    }
    return edges;
}

// The level the options describe around the loaded terrain, counted as the compiler will
// count it. False, with the reason given, when its coordinates leave 32 bits or --fit
// finds no error bound.
bool composeLevelFor(const Options& options, Level& level) {
    const TerrainExtent terrain = terrainExtent(level.settings, level.image, options.level);
    const std::string problem = compositionRangeProblem(terrain, options.level);
    if (!problem.empty()) {
        printError(options.heightfield, problem);
        return false;
    }
    level.composition = composeLevel(level.settings, level.image, options.level, terrain);
    if ((options.maxError || options.fit) && !simplifyLevel(options, level)) return false;
    level.limits = countLevel(level.settings, level.image, level.composition);
    return true;
}

int writeMapAndReport(const Options& options, const Level& level, bool hasCells,
                      std::FILE* report) {
    if (hasCells && !passesLimitsCheck(options, level)) return kExitFailure;
    unsigned long long bytes = 0;
    if (!writeOutput(options, level, bytes)) return kExitFailure;
    if (options.summary) {
        printSummary(report, options.output, level, bytes);
        printSimplifiedSummary(report, level);
    }
    return kExitSuccess;
}

int generate(const Options& options) {
    const bool writesMap = !options.output.empty();
    if (writesMap && !texturesAccepted(options)) return kExitFailure;
    GenerationSettings settings;
    readSettings(options.controls, settings);
    readPreviewMode(options.controls, settings);
    warnAboutNonNumbers(options, settings);
    HeightfieldImage image;
    StderrMessages loadMessages(options.heightfield);
    const int loaded =
        loadHeightfieldInput(options.input, options.heightfield, image, loadMessages);
    if (loaded != kExitSuccess) return loaded;
    // Settings the map would refuse are refused for a preview alone too, rather than
    // drawn as a silently white picture.
    const std::string problem = settingsRangeProblem(settings, image);
    if (!problem.empty()) {
        printError(options.heightfield, problem);
        return kExitFailure;
    }
    const bool hasCells = settings.fieldsX > 0 && settings.fieldsY > 0;
    Level level{settings, image, {}, {}};
    const bool simplifies = options.maxError || options.fit;
    if (hasCells && (writesMap || simplifies) && !composeLevelFor(options, level)) {
        return kExitFailure;
    }
    std::FILE* report = options.output == "-" ? stderr : stdout;
    if (writesMap) {
        const int written = writeMapAndReport(options, level, hasCells, report);
        if (written != kExitSuccess) return written;
    }
    if (!options.preview.empty()) {
        const PictureSize size = *parsePictureSize(options.previewSize);
        const std::vector<GridEdge> edges =
            options.meshPreview && hasCells ? previewEdges(level) : std::vector<GridEdge>{};
        if (!writePreviewPicture(options.preview, size, options.controls, settings, image,
                                 options.meshPreview ? &edges : nullptr)) {
            return kExitFailure;
        }
        if (options.summary) printPreviewSummary(report, options, settings);
    }
    return kExitSuccess;
}

std::string parseFailure(const CLI::App*, const CLI::Error& error) {
    return std::string(kProgramName) + ": " + error.what() +
           "\nRun with --help for more information.\n";
}

}  // namespace

void printError(const std::string& file, const std::string& text) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgramName, file.c_str(), oneLine(text).c_str());
}

int runCommandLine(int argc, char** argv) {
    CLI::App app{
        "Turns a heightfield image into Quake 2 terrain: a .map file of two "
        "triangular-prism brushes per grid cell.",
        kProgramName};
    // Paths such as /maps/hill.tga are file names here, not Windows-style options.
    app.allow_windows_style_options(false);
    app.failure_message(parseFailure);
    app.set_version_flag("--version", std::string(kProgramName) + " " + MORVANE_VERSION_DOTTED);
    Options options;
    defineOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? kExitSuccess : kExitUsage;
    }
    applyFlags(options);
    const std::string usage = usageProblem(options);
    if (!usage.empty()) {
        std::fprintf(stderr, "%s: %s\nRun with --help for more information.\n", kProgramName,
                     usage.c_str());
        return kExitUsage;
    }
    return generate(options);
}

}  // namespace morvane
