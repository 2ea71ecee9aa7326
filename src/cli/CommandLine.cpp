#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <thread>

#include "Version.h"
#include "cli/CommandLineOptions.h"
#include "cli/GameWarnings.h"
#include "cli/HeightfieldOptions.h"
#include "cli/InterruptCleanup.h"
#include "cli/LevelMessages.h"
#include "cli/Messages.h"
#include "cli/OutputTarget.h"
#include "cli/PreviewPicture.h"
#include "cli/PrintableText.h"
#include "cli/ProgressBar.h"
#include "cli/Summary.h"
#include "games/TextureNames.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "model/NumberText.h"
#include "model/SettingsRange.h"
#include "plan/LevelPlan.h"
#include "process/ProgramRunner.h"

namespace morvane {
namespace {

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

bool writeTo(ByteSink& sink, const Level& level, unsigned long long& bytes) {
    CountingSink counting(sink);
    ProgressBar progress(level.settings.fieldsY);
    const bool ok =
        writeLevel(counting, level, [&](std::int32_t row) { progress.rowStarted(row); });
    bytes = counting.bytes;
    return ok;
}

// A texture the map can't carry is the option's fault, not the heightfield's.
bool textureAccepted(const char* option, const std::string& texture, Game game) {
    const std::string problem = gameTextureNameProblem(texture, gameProfile(game));
    if (problem.empty()) return true;
    printError(texture.empty() ? option : std::string(option) + " \"" + texture + "\"", problem);
    return false;
}

bool texturesAccepted(const Options& options) {
    const LevelOptions& level = options.level;
    const auto optional = [&](const char* option, const std::string& texture) {
        return texture.empty() || textureAccepted(option, texture, options.game);
    };
    return textureAccepted("--texture", options.texture, options.game) &&
           optional("--hull-texture", level.hullTexture) &&
           optional("--steep-texture", level.steepTexture) &&
           optional("--side-texture", level.sideTexture);
}

std::string outputName(const Options& options) {
    return options.output == "-" ? "standard output" : options.output;
}

// A grid without cells (negative counts, which the dialog's rules keep) holds no terrain:
// the map is an empty world. Warned of; a level to seal or a strict run refuses it.
std::string noTerrainWarning(const GenerationSettings& s) {
    return "a grid of " + std::to_string(s.fieldsX) + " x " + std::to_string(s.fieldsY) +
           " cells holds no terrain: the map is an empty world. Give --fields-x and --fields-y "
           "of 1 or more.";
}

// What the compiler would refuse, said on standard error. With --strict that is an error:
// false, and nothing may be written.
bool passesLimitsCheck(const Options& options, const Level& level) {
    std::vector<std::string> warnings = levelWarnings(options, level);
    if (!level.terrain) warnings.insert(warnings.begin(), noTerrainWarning(level.settings));
    const bool refusesEmpty = !level.terrain && options.level.seal;
    const bool refuses = options.strict || refusesEmpty;
    for (const std::string& note : levelNotes(level)) printWarning(note);
    for (const std::string& warning : warnings) printWarning(warning, refuses);
    if (!refuses || warnings.empty()) return true;
    printError(outputName(options),
               options.strict ? "not written: --strict refuses a map the compiler would refuse."
                              : "not written: a sealed level needs terrain inside it.");
    return false;
}

// The plan's problem on standard error; for --fit, also what stays broken.
void reportPlanProblem(const Options& options, const PlanProblem& problem) {
    const bool compilerFault = problem.failure == PlanFailure::CompilerFailed;
    printError(compilerFault ? problem.compilerFile : options.heightfield,
               planProblemText(problem));
    if (problem.attempt) {
        for (const std::string& line : levelWarnings(options, *problem.attempt)) {
            printWarning(line, true);
        }
    }
}

// The system's folder for temporary files, where the compiles make folders of their own;
// where it names none that exists, what it names (the compile says it cannot work there),
// never the working folder, which may be the mapper's own.
std::string scratchFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (!error) return folder.u8string();
    const char* named = std::getenv("TMPDIR");
    return named != nullptr && *named != '\0' ? named : "the temporary folder";
}

// Each of a fit's compiles on standard error as it starts: they take seconds each.
void sayCompile(const FitStep& step) {
    if (step.compile == 0) return;
    std::fprintf(stderr, "%s: --fit: compile %d of at most %d, --max-error %s\n", kProgramName,
                 step.compile, step.compilesAtMost, decimalText(step.bound).c_str());
}

// More threads than the processor runs at once do no more work, and each reserves its
// stack and its own allocator arena.
unsigned usefulThreads(unsigned asked) {
    return std::min(asked, std::max(1u, std::thread::hardware_concurrency()));
}

LevelRequest requestFor(const Options& options, const GenerationSettings& settings) {
    LevelRequest request =
        levelRequest(settings, options.texture, options.level, options.target,
                     {options.fit, options.maxError}, usefulThreads(options.threads));
    request.refusesBroken = options.strict;
    // Only a map to be written is compiled: a preview alone shows the estimate.
    if (!options.compiler.empty() && !options.output.empty()) {
        request.compiler = CompilerAccess{options.compiler, scratchFolder(), [](ProgramCall call) {
                                              call.running = compilerRunning;
                                              return runProgram(call);
                                          }};
        request.fitStepped = sayCompile;
    }
    return request;
}

// The map written to its temporary file (or its descriptor), not yet put in place; false
// when it was refused or failed, said on standard error.
bool stageMap(const Options& options, const Level& level, StagedOutput& map,
              unsigned long long& bytes) {
    for (const std::string& warning : gameWarnings(options)) printWarning(warning);
    if (!passesLimitsCheck(options, level)) return false;
    return map.write([&](ByteSink& sink) { return writeTo(sink, level, bytes); });
}

// The preview picture's bytes; empty when it could not be drawn (said).
std::vector<std::uint8_t> previewPng(const Options& options, const HeightfieldImage& image,
                                     const GenerationSettings& settings, const Level* level) {
    const PictureSize size = *parsePictureSize(options.previewSize);
    // The mesh is the one the map holds; the cells are drawn from the terrain they sample.
    std::optional<Terrain> sampled;
    if (!level || !level->terrain) sampled = previewTerrain(image, settings);
    const Terrain* terrain = level && level->terrain ? &*level->terrain
                             : sampled               ? &*sampled
                                                     : nullptr;
    const std::vector<GridEdge> edges =
        options.meshPreview && terrain ? terrainEdges(*terrain) : std::vector<GridEdge>{};
    return previewPicturePng(options.preview, size, settings, terrain,
                             options.meshPreview ? &edges : nullptr);
}

// After the picture failed: whether the map, which waits for it, was written after all.
void sayWhatTheMapBecame(const Options& options, const StagedOutput& map, bool inPlace) {
    if (inPlace || map.writtenDirectly()) {
        printWarning(outputName(options) + " was written; the preview picture was not");
    } else {
        printError(options.output,
                   "not written either: the map is put in place with its "
                   "preview picture, which failed");
    }
}

// After the map failed: the picture, which waits for it, is not written either.
void sayThePictureWaits(const Options& options) {
    if (options.preview.empty()) return;
    printError(options.preview,
               "not written either: the preview picture is put in place with its map, which was "
               "not written");
}

// Both complete outputs in place, one after the other with the interrupts held, so that an
// interrupt leaves both new or both old.
bool putInPlace(const Options& options, std::optional<StagedOutput>& map,
                std::optional<StagedOutput>& picture) {
    const InterruptsHeld held;
    if (map && !map->commit()) {
        if (picture) sayThePictureWaits(options);
        return false;
    }
    if (picture && !picture->commit()) {
        if (map) sayWhatTheMapBecame(options, *map, true);
        return false;
    }
    return true;
}

// Both outputs are complete before either is put in place, so that a failing one leaves
// the other's old file as it was.
int writeOutputs(const Options& options, const HeightfieldImage& image,
                 const GenerationSettings& settings, const Level* level, MemoryUse& use) {
    std::optional<StagedOutput> map, picture;
    unsigned long long bytes = 0;
    if (!options.output.empty()) {
        use = MemoryUse::Map;
        map.emplace(options.output, "map file");
        if (!stageMap(options, *level, *map, bytes)) {
            sayThePictureWaits(options);
            return kExitFailure;
        }
    }
    if (!options.preview.empty()) {
        use = MemoryUse::Preview;
        picture.emplace(options.preview, "the preview picture");
        const std::vector<std::uint8_t> png = previewPng(options, image, settings, level);
        const bool staged = !png.empty() && picture->write([&](ByteSink& sink) {
            return sink.write(reinterpret_cast<const char*>(png.data()), png.size());
        });
        if (!staged) {
            if (map) sayWhatTheMapBecame(options, *map, false);
            return kExitFailure;
        }
    }
    if (!putInPlace(options, map, picture)) return kExitFailure;
    std::FILE* report = reportStreamFor(options.output, options.preview);
    if (map && options.summary) {
        printSummary(report, options.output, image, *level, bytes);
        printSimplifiedSummary(report, *level);
    }
    if (picture && options.summary) printPreviewSummary(report, options, settings);
    return kExitSuccess;
}

// Everything from the heightfield to the files; `use` tells what is under way, for a
// message when memory runs out.
int generateFiles(const Options& options, GenerationSettings& settings, MemoryUse& use) {
    const bool writesMap = !options.output.empty();
    if (writesMap && !texturesAccepted(options)) return kExitFailure;
    settings = settingsOf(options);
    warnAboutNonNumbers(options, settings);
    HeightfieldImage image;
    StderrMessages loadMessages(options.heightfield);
    const int loaded =
        loadNamedHeightfield(options.input, options.heightfield, image, loadMessages);
    if (loaded != kExitSuccess) return loaded;
    // Settings the map would refuse are refused for a preview alone too, rather than
    // drawn as a silently white picture.
    if (const std::optional<SettingsRangeProblem> problem = settingsRangeProblem(settings, image)) {
        printError(options.heightfield, settingsRangeText(*problem, settings, image));
        return kExitFailure;
    }
    std::optional<Level> level;
    if (writesMap || options.maxError || options.fit) {
        use = MemoryUse::Level;
        PlanResult plan = planLevel(image, requestFor(options, settings));
        if (plan.problem) {
            reportPlanProblem(options, *plan.problem);
            return kExitFailure;
        }
        level = std::move(plan.level);
        if (level->fit) {
            std::fprintf(stderr, "%s: %s\n", kProgramName, fitReport(*level).c_str());
            if (const std::string warning = fitAreaWarning(*level); !warning.empty()) {
                printWarning(warning);
            }
        }
    }
    return writeOutputs(options, image, settings, level ? &*level : nullptr, use);
}

// The file that memory ran out for; a temporary file is removed as it unwinds.
std::string unwrittenName(const Options& options, MemoryUse use) {
    if (use == MemoryUse::Heightfield) return options.heightfield;
    if (use == MemoryUse::Preview || options.output.empty()) return options.preview;
    return outputName(options);
}

int generate(const Options& options) {
    GenerationSettings settings;
    MemoryUse use = MemoryUse::Heightfield;
    try {
        return generateFiles(options, settings, use);
    } catch (const std::bad_alloc&) {
        printError(unwrittenName(options, use), outOfMemoryText(options, settings, use));
        return kExitFailure;
    }
}

// Usage errors take one line, as every other error, and point to the help.
std::string usageLine(const std::string& problem) {
    return std::string(kProgramName) + ": " + problem + " (see --help)\n";
}

std::string parseFailure(const CLI::App*, const CLI::Error& error) {
    return usageLine(error.what());
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{
        "Turns a heightfield image into Quake 2 or Quake 1 terrain: a .map file of two "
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
    noteGivenOptions(app, options);
    applyFlags(options);
    const std::string usage = usageProblem(options);
    if (!usage.empty()) {
        std::fputs(usageLine(usage).c_str(), stderr);
        return kExitUsage;
    }
    return generate(options);
}

}  // namespace morvane
