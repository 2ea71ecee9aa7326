#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Version.h"
#include "cli/ProgressBar.h"
#include "mapgen/MapFileOutput.h"
#include "mapgen/MapInputs.h"
#include "mapgen/MapWriter.h"
#include "model/ControlIds.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "model/VertexHeight.h"

namespace morvane {
namespace {

const char* const kProgram = "morvane-cli";

struct Options {
    std::string heightfield;
    std::string output;
    // Kept as text: numbers are read by the same rules as the dialog's edit fields.
    std::map<int, std::string> numbers = {
        {IDC_FIELDS_X, "10"}, {IDC_FIELDS_Y, "10"}, {IDC_UNITS_X, "64"}, {IDC_UNITS_Y, "64"},
        {IDC_UNITS_Z, "8"},   {IDC_Z_LOW, "-64"},   {IDC_Z_HIGH, "64"},
    };
    std::string texture = kTextureNames[0];
    bool noInterpolate = false;
    bool summary = false;
};

class OptionControls : public ControlValues {
  public:
    explicit OptionControls(const Options& options) : options_(options) {}
    std::int32_t intValue(int controlId) const override {
        return parseControlInt(options_.numbers.at(controlId).c_str());
    }
    bool isChecked(int controlId) const override {
        return controlId == IDC_INTERPOLATE && !options_.noInterpolate;
    }

  private:
    const Options& options_;
};

// Messages are written for a message box; on a terminal each becomes one line.
std::string oneLine(std::string text) {
    for (std::size_t at; (at = text.find("\n\n")) != std::string::npos;) text.replace(at, 2, " ");
    for (char& c : text) c = c == '\n' ? ' ' : c;
    return text;
}

void printError(const std::string& file, const std::string& text) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, file.c_str(), oneLine(text).c_str());
}

class StderrMessages : public MessageSink {
  public:
    explicit StderrMessages(std::string file) : file_(std::move(file)) {}
    void showMessage(const std::string& text) override { printError(file_, text); }

  private:
    std::string file_;
};

void addNumberOption(CLI::App& app, Options& options, const char* name, int controlId,
                     const char* help) {
    app.add_option(name, options.numbers[controlId], help)->capture_default_str();
}

void defineOptions(CLI::App& app, Options& options) {
    app.add_option("heightfield", options.heightfield,
                   "8-bit colour-mapped Targa image; each pixel value 0..255 is a height")
        ->required();
    app.add_option("-o,--output", options.output, "map file to write, or - for standard output")
        ->required();
    addNumberOption(app, options, "--fields-x", IDC_FIELDS_X, "grid cells along X");
    addNumberOption(app, options, "--fields-y", IDC_FIELDS_Y, "grid cells along Y");
    addNumberOption(app, options, "--units-x", IDC_UNITS_X, "map units per cell along X");
    addNumberOption(app, options, "--units-y", IDC_UNITS_Y, "map units per cell along Y");
    addNumberOption(app, options, "--units-z", IDC_UNITS_Z, "thickness of every brush");
    addNumberOption(app, options, "--z-low", IDC_Z_LOW, "height of pixel value 0");
    addNumberOption(app, options, "--z-high", IDC_Z_HIGH, "height of pixel value 255");
    app.add_option("--texture", options.texture, "texture of every face")->capture_default_str();
    app.add_flag("--no-interpolate", options.noInterpolate,
                 "take each vertex height from one pixel instead of smoothing over 3 x 3");
    app.add_flag("--summary", options.summary, "print what was written");
    app.set_version_flag("--version", std::string(kProgram) + " " + MORVANE_VERSION_DOTTED);
}

// Like the dialog, text that is not a number reads as 0; say so rather than surprise.
void warnAboutNonNumbers(const Options& options, const CLI::App& app) {
    for (const auto& [controlId, text] : options.numbers) {
        bool plain = false;
        parseControlInt(text.c_str(), &plain);
        if (plain) continue;
        for (const CLI::Option* option : app.get_options()) {
            if (option->count() > 0 && option->results().size() == 1 &&
                option->results()[0] == text && option->get_name().rfind("--", 0) == 0) {
                std::fprintf(stderr, "%s: warning: %s \"%s\" read as %d\n", kProgram,
                             option->get_name().c_str(), text.c_str(),
                             parseControlInt(text.c_str()));
            }
        }
    }
}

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

struct ZRange {
    long long lowest = 0;
    long long highest = 0;
};

ZRange zRange(const GenerationSettings& s, const HeightfieldImage& image) {
    ZRange range{std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()};
    for (std::int32_t y = 0; y <= s.fieldsY; ++y) {
        for (std::int32_t x = 0; x <= s.fieldsX; ++x) {
            const long long h = vertexHeight(image, s, x, y);
            range.lowest = std::min({range.lowest, h, h - s.unitsZ});
            range.highest = std::max({range.highest, h, h - s.unitsZ});
        }
    }
    return range;
}

void printSummary(std::FILE* to, const std::string& output, const GenerationSettings& s,
                  const HeightfieldImage& image, unsigned long long bytes) {
    const bool hasCells = s.fieldsX > 0 && s.fieldsY > 0;
    const long long brushes = hasCells ? 2LL * s.fieldsX * s.fieldsY : 0;
    std::fprintf(to, "Wrote %s from a %d x %d heightfield: a grid of %d x %d cells, %lld brushes",
                 output.c_str(), int(image.width), int(image.height), int(s.fieldsX),
                 int(s.fieldsY), brushes);
    if (hasCells) {
        const ZRange z = zRange(s, image);
        std::fprintf(to, ", spanning X 0 to %lld, Y %lld to 0 and Z %lld to %lld",
                     static_cast<long long>(s.fieldsX) * s.unitsX,
                     -(static_cast<long long>(s.fieldsY) * s.unitsY), z.lowest, z.highest);
    }
    std::fprintf(to, "; %llu bytes written.\n", bytes);
}

bool writeTo(ByteSink& sink, const Options& options, const GenerationSettings& settings,
             const HeightfieldImage& image, unsigned long long& bytes) {
    CountingSink counting(sink);
    ProgressBar progress(settings.fieldsY);
    const bool ok = writeMap(counting, settings, image, options.texture,
                             [&](std::int32_t row) { progress.rowStarted(row); });
    bytes = counting.bytes;
    return ok;
}

bool writeOutput(const Options& options, const GenerationSettings& settings,
                 const HeightfieldImage& image, unsigned long long& bytes) {
    if (options.output == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        StdoutSink sink;
        const bool ok = writeTo(sink, options, settings, image, bytes) && std::fflush(stdout) == 0;
        if (!ok) printError("standard output", "Error while writing map file.");
        return ok;
    }
    MapFileOutput file(options.output);
    if (!file.open()) {
        printError(options.output, "Can't create file: " + file.errorText());
        return false;
    }
    if (!writeTo(file.sink(), options, settings, image, bytes) || !file.commit()) {
        printError(options.output, "Error while writing map file: " + file.errorText());
        return false;
    }
    return true;
}

int generate(const Options& options) {
    HeightfieldImage image;
    if (!image.allocateBuffer()) {
        printError(options.heightfield, "Memory Allocation Error");
        return kExitFailure;
    }
    StderrMessages loadMessages(options.heightfield);
    if (!loadHeightfieldFile(image, options.heightfield.c_str(), loadMessages)) {
        return kExitFailure;
    }
    GenerationSettings settings;
    readSettings(OptionControls(options), settings);
    const std::string problem = mapInputProblem(settings, image, options.texture);
    if (!problem.empty()) {
        printError(options.heightfield, problem);
        return kExitFailure;
    }
    unsigned long long bytes = 0;
    if (!writeOutput(options, settings, image, bytes)) return kExitFailure;
    if (options.summary) {
        printSummary(options.output == "-" ? stderr : stdout, options.output, settings, image,
                     bytes);
    }
    return kExitSuccess;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{
        "Turns a heightfield image into Quake 2 terrain: a .map file of two "
        "triangular-prism brushes per grid cell.",
        kProgram};
    // Paths such as /maps/hill.tga are file names here, not Windows-style options.
    app.allow_windows_style_options(false);
    Options options;
    defineOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? kExitSuccess : kExitUsage;
    }
    warnAboutNonNumbers(options, app);
    return generate(options);
}

}  // namespace morvane
