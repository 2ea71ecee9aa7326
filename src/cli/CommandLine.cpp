#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>
#include <optional>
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
#include "model/SettingsLimits.h"
#include "model/VertexHeight.h"
#include "preview/Preview.h"
#include "preview/ProjectionFrame.h"
#include "preview/RasterSurface.h"

namespace morvane {
namespace {

const char* const kProgram = "morvane-cli";

// The dialog's preview pane is 200 x 152 dialog units with a one-pixel border. With
// "MS Sans Serif" 8 pt at 96 DPI a dialog unit pair of 4 x 8 is 6 x 13 pixels, so the
// pane is 300 x 247 pixels and the picture inside the border 298 x 245.
constexpr int kPaneWidth = 200 * 6 / 4 - 2;
constexpr int kPaneHeight = 152 * 13 / 8 - 2;
constexpr int kMaxPreviewSide = 4096;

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
    std::string preview;
    std::string previewMode = "wireframe";
    std::string previewSize = std::to_string(kPaneWidth) + "x" + std::to_string(kPaneHeight);
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// "WxH" with both sides 1..kMaxPreviewSide; nothing else is taken.
std::optional<PictureSize> parsePictureSize(const std::string& text) {
    PictureSize size;
    char x = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &size.width, &x, &size.height, &rest) != 3 ||
        (x != 'x' && x != 'X') || text.find_first_not_of("0123456789xX") != std::string::npos) {
        return {};
    }
    if (size.width < 1 || size.height < 1 || size.width > kMaxPreviewSide ||
        size.height > kMaxPreviewSide) {
        return {};
    }
    return size;
}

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
    app.add_option("-o,--output", options.output,
                   "map file to write, or - for standard output; needed unless --preview is "
                   "given");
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

const char* modeName(PreviewMode mode) {
    switch (mode) {
        case PreviewMode::Wireframe:
            return "wireframe";
        case PreviewMode::HiddenTriangle:
            return "triangle";
        case PreviewMode::HiddenQuad:
            return "quad";
    }
    return "";
}

// The picture the dialog's pane would show, written whole or not at all.
bool writePreview(const Options& options, GenerationSettings& settings,
                  const HeightfieldImage& image) {
    const PictureSize size = *parsePictureSize(options.previewSize);
    RasterSurface surface(size.width, size.height);
    const SurfaceRect rect{0, 0, size.width, size.height};
    drawPreview(surface, rect, OptionControls(options), settings, image);
    // The dialog would show a white pane as well; on a terminal say why it is white.
    if (settings.fieldsX <= 0 || settings.fieldsY <= 0 || !makeProjectionFrame(settings, rect)) {
        std::fprintf(stderr, "%s: %s: warning: nothing to draw with these settings\n", kProgram,
                     options.preview.c_str());
    }
    const std::vector<std::uint8_t> png = encodePng(surface);
    if (png.empty()) {
        printError(options.preview, "Error while encoding the preview picture.");
        return false;
    }
    MapFileOutput file(options.preview);
    if (!file.open()) {
        printError(options.preview, "Can't create file: " + file.errorText());
        return false;
    }
    if (!file.sink().write(reinterpret_cast<const char*>(png.data()), png.size()) ||
        !file.commit()) {
        printError(options.preview, "Error while writing the preview picture: " + file.errorText());
        return false;
    }
    return true;
}

void printPreviewSummary(std::FILE* to, const Options& options, const GenerationSettings& s) {
    const PictureSize size = *parsePictureSize(options.previewSize);
    std::fprintf(to, "Wrote %s: a %d x %d pixel %s preview of %d x %d cells.\n",
                 options.preview.c_str(), size.width, size.height, modeName(s.previewMode),
                 int(s.fieldsX), int(s.fieldsY));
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
        if (!writePreview(options, settings, image)) return kExitFailure;
        if (options.summary) printPreviewSummary(report, options, settings);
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
    if (options.output.empty() && options.preview.empty()) {
        std::fprintf(stderr,
                     "%s: nothing to write: give -o FILE.map, --preview FILE.png or both\n"
                     "Run with --help for more information.\n",
                     kProgram);
        return kExitUsage;
    }
    if (options.preview == "-") {
        std::fprintf(stderr, "%s: --preview needs a file name, not -\n", kProgram);
        return kExitUsage;
    }
    warnAboutNonNumbers(options, app);
    return generate(options);
}

}  // namespace morvane
