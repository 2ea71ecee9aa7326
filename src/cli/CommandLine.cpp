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
#include "cli/HeightfieldInput.h"
#include "cli/PreviewPicture.h"
#include "cli/ProgressBar.h"
#include "mapgen/MapFileOutput.h"
#include "mapgen/MapInputs.h"
#include "mapgen/MapWriter.h"
#include "model/ControlIds.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "model/SettingsLimits.h"
#include "model/VertexHeight.h"

namespace morvane {
namespace {

struct Options {
    std::string heightfield;
    std::string output;
    HeightfieldInput input;
    // Kept as text: numbers are read by the same rules as the dialog's edit fields.
    std::map<int, std::string> numbers = {
        {IDC_FIELDS_X, "10"}, {IDC_FIELDS_Y, "10"}, {IDC_UNITS_X, "64"}, {IDC_UNITS_Y, "64"},
        {IDC_UNITS_Z, "8"},   {IDC_Z_LOW, "-64"},   {IDC_Z_HIGH, "64"},
    };
    std::string texture = kTextureNames[0];
    bool noInterpolate = false;
    bool summary = false;
    std::string preview;
    std::string previewMode = "wireframe";
    std::string previewSize = defaultPictureSize();
};

class OptionControls : public ControlValues {
  public:
    explicit OptionControls(const Options& options) : options_(options) {}
    std::int32_t intValue(int controlId) const override {
        return parseControlInt(options_.numbers.at(controlId).c_str());
    }
    bool isChecked(int controlId) const override {
        switch (controlId) {
            case IDC_INTERPOLATE:
                return !options_.noInterpolate;
            case IDC_MODE_WIREFRAME:
                return options_.previewMode == "wireframe";
            case IDC_MODE_TRIANGLE:
                return options_.previewMode == "triangle";
            case IDC_MODE_QUAD:
                return options_.previewMode == "quad";
        }
        return false;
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

class StderrMessages : public MessageSink {
  public:
    explicit StderrMessages(std::string file) : file_(std::move(file)) {}
    void showMessage(const std::string& text) override { printError(file_, text); }

  private:
    std::string file_;
};

struct NumberOption {
    int controlId;
    const char* name;
    const char* help;
};

const NumberOption kNumberOptions[] = {
    {IDC_FIELDS_X, "--fields-x", "grid cells along X"},
    {IDC_FIELDS_Y, "--fields-y", "grid cells along Y"},
    {IDC_UNITS_X, "--units-x", "map units per cell along X"},
    {IDC_UNITS_Y, "--units-y", "map units per cell along Y"},
    {IDC_UNITS_Z, "--units-z", "thickness of every brush"},
    {IDC_Z_LOW, "--z-low", "height of sample value 0 (black)"},
    {IDC_Z_HIGH, "--z-high", "height of the largest sample value (255, or 65535 at 16 bits)"},
};

void defineOptions(CLI::App& app, Options& options) {
    app.add_option("heightfield", options.heightfield, kHeightfieldHelp)->required();
    app.add_option("-o,--output", options.output,
                   "map file to write, or - for standard output; needed unless --preview is "
                   "given");
    defineHeightfieldOptions(app, options.input);
    for (const NumberOption& number : kNumberOptions) {
        app.add_option(number.name, options.numbers[number.controlId], number.help)
            ->capture_default_str();
    }
    app.add_option("--texture", options.texture, "texture of every face")->capture_default_str();
    app.add_flag("--no-interpolate", options.noInterpolate,
                 "take each vertex height from one pixel instead of smoothing over 3 x 3");
    app.add_flag("--summary", options.summary, "print what was written");
    app.add_option("--preview", options.preview,
                   "also (or only) draw the dialog's preview picture into this PNG file");
    app.add_option("--preview-mode", options.previewMode, "how the preview draws each cell")
        ->check(CLI::IsMember({"wireframe", "triangle", "quad"}))
        ->capture_default_str();
    app.add_option("--preview-size", options.previewSize,
                   "picture size WxH in pixels; the default is the dialog's preview pane at "
                   "96 DPI (inside its border)")
        ->check([](const std::string& text) {
            return parsePictureSize(text)
                       ? std::string{}
                       : "expected WxH, each side 1 to " + std::to_string(kMaxPreviewSide);
        })
        ->capture_default_str();
    app.set_version_flag("--version", std::string(kProgramName) + " " + MORVANE_VERSION_DOTTED);
}

// Like the dialog, text that is not a number reads as 0; say so rather than surprise.
void warnAboutNonNumbers(const Options& options) {
    for (const NumberOption& number : kNumberOptions) {
        const std::string& text = options.numbers.at(number.controlId);
        bool plain = false;
        const std::int32_t value = parseControlInt(text.c_str(), &plain);
        if (!plain) {
            std::fprintf(stderr, "%s: warning: %s \"%s\" read as %d\n", kProgramName, number.name,
                         text.c_str(), int(value));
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

void printPreviewSummary(std::FILE* to, const Options& options, const GenerationSettings& s) {
    const PictureSize size = *parsePictureSize(options.previewSize);
    std::fprintf(to, "Wrote %s: a %d x %d pixel %s preview of %d x %d cells.\n",
                 options.preview.c_str(), size.width, size.height, previewModeName(s.previewMode),
                 int(s.fieldsX), int(s.fieldsY));
}

int generate(const Options& options) {
    HeightfieldImage image;
    StderrMessages loadMessages(options.heightfield);
    const int loaded =
        loadHeightfieldInput(options.input, options.heightfield, image, loadMessages);
    if (loaded != kExitSuccess) return loaded;
    GenerationSettings settings;
    readSettings(OptionControls(options), settings);
    // A preview alone needs no texture, but settings the map would refuse are refused
    // here too rather than drawn as a silently white picture.
    const bool writesMap = !options.output.empty();
    const std::string problem = writesMap ? mapInputProblem(settings, image, options.texture)
                                          : settingsRangeProblem(settings, image);
    if (!problem.empty()) {
        printError(options.heightfield, problem);
        return kExitFailure;
    }
    std::FILE* report = options.output == "-" ? stderr : stdout;
    if (writesMap) {
        unsigned long long bytes = 0;
        if (!writeOutput(options, settings, image, bytes)) return kExitFailure;
        if (options.summary) printSummary(report, options.output, settings, image, bytes);
    }
    if (!options.preview.empty()) {
        const PictureSize size = *parsePictureSize(options.previewSize);
        if (!writePreviewPicture(options.preview, size, OptionControls(options), settings, image)) {
            return kExitFailure;
        }
        if (options.summary) printPreviewSummary(report, options, settings);
    }
    return kExitSuccess;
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
    Options options;
    defineOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? kExitSuccess : kExitUsage;
    }
    if (options.output.empty() && options.preview.empty()) {
        std::fprintf(stderr,
                     "%s: nothing to write: give -o FILE.map, --preview FILE.png or both\n"
                     "Run with --help for more information.\n",
                     kProgramName);
        return kExitUsage;
    }
    if (options.preview == "-") {
        std::fprintf(stderr, "%s: --preview needs a file name, not -\n", kProgramName);
        return kExitUsage;
    }
    warnAboutNonNumbers(options);
    return generate(options);
}

}  // namespace morvane
