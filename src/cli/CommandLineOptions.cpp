#include "cli/CommandLineOptions.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "cli/Messages.h"
#include "cli/NumberChecks.h"
#include "cli/OutputTarget.h"
#include "cli/PreviewPicture.h"
#include "cli/PrintableText.h"
#include "mapgen/GameReady.h"

namespace morvane {
namespace {

struct NumberOption {
    NumberField field;
    const char* name;
    const char* help;
};

const NumberOption kNumberOptions[] = {
    {NumberField::FieldsX, "--fields-x", "grid cells along X"},
    {NumberField::FieldsY, "--fields-y", "grid cells along Y"},
    {NumberField::UnitsX, "--units-x", "map units per cell along X"},
    {NumberField::UnitsY, "--units-y", "map units per cell along Y"},
    {NumberField::UnitsZ, "--units-z", "thickness of every brush"},
    {NumberField::ZLow, "--z-low", "height of sample value 0 (black)"},
    {NumberField::ZHigh, "--z-high",
     "height of the largest sample value (255, or 65535 at 16 bits)"},
};

constexpr const char* kFooter =
    "Numbers are read as the dialog reads its fields: text that is not a number\n"
    "counts as 0, and a grid of 0 or 1 cells becomes 2.\n"
    "\n"
    "Exit codes: 0 everything was written; 1 the heightfield, the settings or an\n"
    "output file failed (one line on standard error names the file and the problem);\n"
    "2 the command line itself was wrong.";

std::int32_t settingValue(const GenerationSettings& s, NumberField field) {
    switch (field) {
        case NumberField::UnitsX:
            return s.unitsX;
        case NumberField::UnitsY:
            return s.unitsY;
        case NumberField::UnitsZ:
            return s.unitsZ;
        case NumberField::FieldsX:
            return s.fieldsX;
        case NumberField::FieldsY:
            return s.fieldsY;
        case NumberField::ZHigh:
            return s.zHigh;
        case NumberField::ZLow:
            return s.zLow;
    }
    return 0;
}

void definePreviewOptions(CLI::App& app, Options& options) {
    app.add_option("--preview", options.preview,
                   "also (or only) draw the dialog's preview picture into this PNG file")
        ->type_name("FILE.png");
    app.add_option("--preview-mode", options.previewMode,
                   "how the preview draws each cell; mesh: the edges of the terrain's triangles "
                   "(the simplified ones with --max-error or --fit)")
        ->check(CLI::IsMember({"wireframe", "triangle", "quad", "mesh"}))
        ->type_name("MODE")
        ->capture_default_str();
    options.previewSize = defaultPictureSize();
    app.add_option("--preview-size", options.previewSize,
                   "picture size in pixels; the default is the dialog's preview pane at 96 DPI "
                   "(inside its border)")
        ->check([](const std::string& text) {
            return parsePictureSize(text)
                       ? std::string{}
                       : "expected WxH, each side 1 to " + std::to_string(kMaxPreviewSide);
        })
        ->type_name("WxH")
        ->capture_default_str();
}

void defineSimplificationOptions(CLI::App& app, Options& options) {
    auto* maxError =
        app.add_option("--max-error", options.maxError,
                       "write the terrain as one prism per triangle of a simplified mesh whose "
                       "surface stays within E map units of every vertex height (0: only "
                       "coplanar cells merge)")
            ->type_name("E")
            ->check(numberOfZeroOrMore("--max-error"));
    app.add_flag("--fit", options.fit,
                 "simplify with the smallest --max-error (in steps of 0.5) at which the level "
                 "fits the compiler's brush, side and plane limits")
        ->excludes(maxError);
    options.threads = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("--threads", options.threads,
                   "threads the simplification runs on (the mesh is the same on any number)")
        ->type_name("N")
        ->check(CLI::Range(1u, 256u))
        ->capture_default_str();
}

void defineLevelOptions(CLI::App& app, Options& options) {
    LevelOptions& level = options.level;
    app.add_flag("--game-ready", options.gameReady,
                 "a map that compiles and plays at once: --seal --detail --center");
    app.add_flag("--seal", level.seal,
                 "close the terrain in a sky box with player starts and lights, so that the "
                 "map compiles without leaking");
    app.add_flag("--detail", level.detail,
                 "mark the terrain detail, so that it does not split the compiler's "
                 "visibility clusters");
    app.add_flag("--center", level.center, "put the middle of the grid on the origin");
    app.add_option("--offset", options.offset,
                   "move the terrain (after --center) and what --seal adds by X Y Z units")
        ->expected(3)
        ->type_name("X Y Z")
        ->check(wholeNumbers("--offset", "three numbers X Y Z"));
    app.add_option("--headroom", level.headroom,
                   "with --seal: room from the highest terrain to the sky, at least 64")
        ->type_name("INT")
        ->check(wholeNumberFrom("--headroom", kMinimumHeadroom, "the player stands 56 units tall"))
        ->capture_default_str();
    app.add_option("--hull-texture", level.hullTexture,
                   "with --seal: texture of the box around the level instead of the sky")
        ->type_name("NAME");
    app.add_option("--steep-texture", level.steepTexture,
                   "texture of the terrain's tops steeper than --steep-angle (rock on cliffs, "
                   "the --texture on flats)")
        ->type_name("NAME");
    app.add_option("--steep-angle", level.steepAngle,
                   "with --steep-texture: the slope in degrees from which a top is steep")
        ->type_name("DEGREES")
        ->check(numberFromTo("--steep-angle", 0, 90))
        ->capture_default_str();
    app.add_option("--side-texture", level.sideTexture,
                   "texture of the prisms' vertical sides (by default the --texture)")
        ->type_name("NAME");
    std::vector<std::string> targets;
    for (const Target target : kTargets) targets.push_back(targetLimits(target).name);
    app.add_option("--target", options.targetName,
                   "the engines the level is for, whose limits it is held to: q2 (Quake 2) or "
                   "q2-extended (the compiler's extended format, -qbsp: Q2RTX, the re-release)")
        ->check(CLI::IsMember(targets))
        ->type_name("TARGET")
        ->capture_default_str();
    app.add_flag("--strict", options.strict,
                 "refuse to write a map the compiler would refuse (a warning becomes an error)");
    defineSimplificationOptions(app, options);
}

}  // namespace

void defineOptions(CLI::App& app, Options& options) {
    app.add_option("heightfield", options.heightfield, kHeightfieldHelp)
        ->type_name("IMAGE")
        ->required();
    app.add_option("-o,--output", options.output,
                   "map file to write, or - for standard output; needed unless --preview is "
                   "given")
        ->type_name("FILE.map");
    defineHeightfieldOptions(app, options.input);
    for (const NumberOption& number : kNumberOptions) {
        app.add_option(number.name, options.controls.text(number.field), number.help)
            ->type_name("INT")
            ->capture_default_str();
    }
    app.add_option("--texture", options.texture, "texture of every face")
        ->type_name("NAME")
        ->capture_default_str();
    app.add_flag("--no-interpolate", options.noInterpolate,
                 "take each vertex height from one pixel instead of smoothing over 3 x 3");
    app.add_flag("--summary", options.summary, "print what was written");
    definePreviewOptions(app, options);
    defineLevelOptions(app, options);
    app.footer(kFooter);
}

void applyFlags(Options& options) {
    options.controls.setChecked(Toggle::Interpolate, !options.noInterpolate);
    // The mesh is drawn as lines, in the wireframe's pen.
    options.meshPreview = options.previewMode == "mesh";
    options.controls.setPreviewMode(options.meshPreview ? PreviewMode::Wireframe
                                                        : *previewModeNamed(options.previewMode));
    for (const Target target : kTargets) {
        if (options.targetName == targetLimits(target).name) options.target = target;
    }
    LevelOptions& level = options.level;
    if (options.gameReady) makeGameReady(level);
    if (options.offset.size() == 3) {
        level.offsetX = options.offset[0];
        level.offsetY = options.offset[1];
        level.offsetZ = options.offset[2];
    }
}

std::string usageProblem(const Options& options) {
    if (options.output.empty() && options.preview.empty()) {
        return "nothing to write: give -o FILE.map, --preview FILE.png or both";
    }
    if (options.preview == "-") return "--preview needs a file name, not -";
    if (!options.output.empty() && !options.preview.empty() &&
        nameOneTarget(options.output, options.preview)) {
        return "-o and --preview name the same file: " + printable(options.preview);
    }
    return {};
}

void warnAboutNonNumbers(const Options& options, const GenerationSettings& settings) {
    for (const NumberOption& number : kNumberOptions) {
        const std::string& text = options.controls.text(number.field);
        bool plain = false;
        parseControlInt(text.c_str(), &plain);
        if (plain) continue;
        std::fprintf(stderr, "%s: warning: %s \"%s\" read as %d\n", kProgramName, number.name,
                     printable(text).c_str(), int(settingValue(settings, number.field)));
    }
}

}  // namespace morvane
