#include "cli/CommandLineOptions.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "cli/Messages.h"
#include "cli/NumberChecks.h"
#include "cli/OutputTarget.h"
#include "cli/PreviewPicture.h"
#include "cli/PrintableText.h"
#include "level/GameReady.h"
#include "mapfile/MapInputs.h"
#include "plan/LevelBudget.h"

namespace morvane {
namespace {

// In the order --help lists them.
constexpr NumberField kNumberOptions[] = {
    NumberField::FieldsX, NumberField::FieldsY, NumberField::UnitsX, NumberField::UnitsY,
    NumberField::UnitsZ,  NumberField::ZLow,    NumberField::ZHigh,
};

const char* helpOf(Setting setting) {
    return settingDefinition(setting).help;
}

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
    app.add_option(optionName(Setting::PreviewMode), options.previewMode,
                   helpOf(Setting::PreviewMode))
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
        app.add_option(optionName(Setting::MaxError), options.maxError, helpOf(Setting::MaxError))
            ->type_name("E")
            ->check(settingNumber(Setting::MaxError));
    app.add_flag(optionName(Setting::Fit), options.fit, helpOf(Setting::Fit))->excludes(maxError);
    options.threads = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("--threads", options.threads,
                   "threads the simplification runs on (the mesh is the same on any number)")
        ->type_name("N")
        ->check(CLI::Range(1u, 256u))
        ->capture_default_str();
}

void defineLightOptions(CLI::App& app, Options& options) {
    LevelLight& light = options.level.light;
    auto* sun =
        app.add_option(optionName(Setting::SunAzimuth), options.sun, helpOf(Setting::SunAzimuth))
            ->expected(2)
            ->type_name("AZIMUTH ELEVATION")
            ->check(settingNumber(Setting::SunAzimuth));
    const std::string sunLightHelp = "with --seal: the sun's light, on ground facing it (" +
                                     std::to_string(kQuake2Sun.sunLight) + "; Quake 1 " +
                                     std::to_string(kQuake1Sun.sunLight) + ")";
    auto* sunLight = app.add_option("--sun-light", light.sunLight, sunLightHelp)
                         ->type_name("N")
                         ->check(wholeNumberFrom("--sun-light", 0, "no light"));
    const std::string ambientHelp = "with --seal: the light of the sky all round, in shadow too (" +
                                    std::to_string(kQuake2Sun.sunAmbient) +
                                    "; Quake 1 its least light, " +
                                    std::to_string(kQuake1Sun.sunAmbient) + ")";
    auto* ambient = app.add_option("--sun-ambient", light.sunAmbient, ambientHelp)
                        ->type_name("N")
                        ->check(wholeNumberFrom("--sun-ambient", 0, "no light"));
    app.add_flag("--no-sun", options.noSun,
                 "with --seal: no sun; the sky's faces light the level (--sky-light, 150 unless "
                 "given)")
        ->excludes(sun)
        ->excludes(sunLight)
        ->excludes(ambient);
    auto* skyLight =
        app.add_option("--sky-light", options.skyLight,
                       "with --seal: the light the sky's faces give off (0 with the sun unless "
                       "given)")
            ->type_name("N")
            ->check(wholeNumberFrom("--sky-light", 0, "no light"));
    // The lamps light the level instead of the sun and the sky: their options would do
    // nothing.
    app.add_flag("--lamps", light.lamps,
                 "with --seal: a lattice of lamps above the terrain instead of the sky's light: "
                 "quick to compile, no shadows")
        ->excludes(sun)
        ->excludes(sunLight)
        ->excludes(ambient)
        ->excludes(skyLight);
}

struct GameName {
    const char* name;
    Game game;
};
constexpr GameName kGameNames[] = {{"quake2", Game::Quake2}, {"quake1", Game::Quake1}};

void defineGameOptions(CLI::App& app, Options& options) {
    std::vector<std::string> games;
    for (const GameName& game : kGameNames) games.push_back(game.name);
    app.add_option("--game", options.gameName,
                   "the game the map is for: its face format, entities, light keys and default "
                   "textures")
        ->check(CLI::IsMember(games))
        ->type_name("GAME")
        ->capture_default_str();
    std::vector<std::string> targets;
    for (const Target target : kTargets) targets.push_back(targetLimits(target).name);
    app.add_option(optionName(Setting::Target), options.targetName, helpOf(Setting::Target))
        ->check(CLI::IsMember(targets))
        ->type_name("TARGET");
    app.add_option("--map-format", options.mapFormat,
                   "how faces place their textures: standard, or valve220 with the texture axes "
                   "written out, for editors that prefer it (the same placement)")
        ->check(CLI::IsMember({"standard", "valve220"}))
        ->type_name("FORMAT")
        ->capture_default_str();
    app.add_option("--wad", options.level.wad,
                   "with --game quake1: the WAD that holds the textures, written as the "
                   "world's \"wad\" key for the compiler")
        ->type_name("PATH")
        ->check([](const std::string& path) {
            return path.empty() ? std::string("give the path of a WAD, not an empty name")
                                : std::string();
        });
}

void defineLevelOptions(CLI::App& app, Options& options) {
    LevelOptions& level = options.level;
    app.add_flag(optionName(Setting::GameReady), options.gameReady, helpOf(Setting::GameReady));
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
    app.add_option(
           "--headroom", level.headroom,
           "with --seal: room from the highest terrain to the sky, at least 64 (104 with --game "
           "quake1)")
        ->type_name("INT")
        ->check(wholeNumberFrom("--headroom", kMinimumHeadroom, "the player stands 56 units tall"))
        ->capture_default_str();
    app.add_option("--hull-texture", level.hullTexture,
                   "with --seal: texture of the box around the level instead of the sky")
        ->type_name("NAME");
    defineLightOptions(app, options);
    app.add_option(optionName(Setting::SteepTexture), level.steepTexture,
                   helpOf(Setting::SteepTexture))
        ->type_name("NAME");
    app.add_option(optionName(Setting::SteepAngle), level.steepAngle, helpOf(Setting::SteepAngle))
        ->type_name("DEGREES")
        ->check(settingNumber(Setting::SteepAngle))
        ->capture_default_str();
    app.add_option("--side-texture", level.sideTexture,
                   "texture of the prisms' vertical sides (by default the --texture)")
        ->type_name("NAME");
    defineGameOptions(app, options);
    app.add_flag("--strict", options.strict,
                 "refuse to write a map the compiler would refuse (a warning becomes an error)");
    defineSimplificationOptions(app, options);
}

// Quake 1's compiler seals a level only with walls of solid or sky contents, and draws
// the walls' faces unless their name is one it skips.
std::string quake1HullProblem(const std::string& hull) {
    const char* kind = nullptr;
    switch (quake1Contents(hull)) {
        case Quake1Contents::Solid:
        case Quake1Contents::Sky:
            return {};
        case Quake1Contents::Water:
        case Quake1Contents::Slime:
        case Quake1Contents::Lava:
            kind = "a liquid's texture (*...), which seals nothing";
            break;
        case Quake1Contents::Clip:
        case Quake1Contents::Hint:
        case Quake1Contents::Origin:
            kind = "a texture it takes for its own use, which seals nothing";
            break;
        case Quake1Contents::Skip:
            kind = "a texture whose faces it skips, so the walls show the void";
            break;
    }
    return "--hull-texture \"" + printable(hull) + "\" is, to Quake 1's compiler, " + kind +
           ": give a sky texture (sky1) or a solid one";
}

// The options that belong to one game only, and the targets of the other.
std::string gameProblem(const Options& options) {
    const TargetLimits& target = targetLimits(options.target);
    if (target.game != options.game) {
        std::string targets;
        for (const Target t : kTargets) {
            if (targetLimits(t).game != options.game) continue;
            targets += std::string(targets.empty() ? "" : " or ") + targetLimits(t).name;
        }
        return "--target " + options.targetName + " is for " + target.title + "; --game " +
               options.gameName + " takes " + targets;
    }
    const RoomInside& room = roomInside(options.game);
    if (options.level.seal && options.level.headroom < room.headroom) {
        return "--headroom must be at least " + std::to_string(room.headroom) + " with --game " +
               options.gameName + ": " + roomReason(options.game, true);
    }
    if (options.game == Game::Quake1 && !options.level.hullTexture.empty()) {
        if (std::string problem = quake1HullProblem(options.level.hullTexture); !problem.empty())
            return problem;
    }
    const std::string& wad = options.level.wad;
    if (!wad.empty() && options.game != Game::Quake1) {
        return "--wad is for --game quake1: Quake 2 finds its textures in the game's folders";
    }
    if (const std::string problem = wadProblem(writtenKeyValue(wad, options.game), target);
        !problem.empty()) {
        return "--wad: the path " + problem;
    }
    return {};
}

}  // namespace

const char* const kSealedLevelOptions[7] = {
    "--sun", "--sun-light", "--sun-ambient", "--no-sun", "--sky-light", "--lamps", "--headroom"};

void noteGivenOptions(const CLI::App& app, Options& options) {
    options.textureGiven = app.count(optionName(Setting::Texture)) > 0;
    for (const char* name : kSealedLevelOptions) {
        if (app.count(name) > 0) options.sealedOptionsGiven.push_back(name);
    }
    options.steepAngleGiven = app.count(optionName(Setting::SteepAngle)) > 0;
}

void defineOptions(CLI::App& app, Options& options) {
    app.add_option("heightfield", options.heightfield, kHeightfieldHelp)
        ->type_name("IMAGE")
        ->required();
    app.add_option("-o,--output", options.output,
                   "map file to write, or - for standard output; needed unless --preview is "
                   "given")
        ->type_name("FILE.map");
    defineHeightfieldOptions(app, options.input);
    for (const NumberField field : kNumberOptions) {
        app.add_option(optionName(settingOf(field)), options.controls.text(field),
                       helpOf(settingOf(field)))
            ->type_name("INT")
            ->capture_default_str();
    }
    app.add_option(optionName(Setting::Texture), options.texture,
                   std::string(helpOf(Setting::Texture)) +
                       " (default: " + gameTextures(Game::Quake2).terrain + ", or " +
                       gameTextures(Game::Quake1).terrain + " with --game quake1)")
        ->type_name("NAME");
    app.add_flag(optionName(Setting::Interpolate), options.noInterpolate,
                 helpOf(Setting::Interpolate));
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
    for (const GameName& game : kGameNames) {
        if (options.gameName == game.name) options.game = game.game;
    }
    options.target = defaultTarget(options.game);
    for (const Target target : kTargets) {
        if (options.targetName == targetLimits(target).name) options.target = target;
    }
    if (!options.textureGiven && options.texture.empty()) {
        options.texture = gameTextures(options.game).terrain;
    }
    options.level.format =
        options.mapFormat == "valve220" ? MapFormat::Valve220 : MapFormat::Standard;
    LevelOptions& level = options.level;
    if (options.sun.size() == 2) {
        level.light.sunAzimuth = options.sun[0];
        level.light.sunElevation = options.sun[1];
    }
    level.light.sun = !options.noSun;
    level.light.skyLight = options.skyLight;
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
    for (const std::string* output : {&options.output, &options.preview}) {
        if (!output->empty() && writesOverInput(*output, options.heightfield)) {
            return (output == &options.output ? "-o" : "--preview") +
                   std::string(" names the heightfield it is made from: ") + printable(*output);
        }
    }
    if (!options.level.hullTexture.empty() && !options.level.seal) {
        return "--hull-texture dresses the hull of a sealed level: give --seal or --game-ready "
               "too";
    }
    if (!options.sealedOptionsGiven.empty() && !options.level.seal) {
        return options.sealedOptionsGiven.front() +
               " is for a sealed level, which alone has a sky, lights and room above the "
               "terrain: give --seal or --game-ready too";
    }
    if (options.steepAngleGiven && options.level.steepTexture.empty()) {
        return "--steep-angle says which tops --steep-texture dresses: give --steep-texture too";
    }
    if (options.sun.size() == 2 && !withinRange(Setting::SunElevation, options.sun[1])) {
        return optionName(Setting::SunElevation) + ": the elevation must be " +
               rangeText(Setting::SunElevation) + " " +
               settingDefinition(Setting::SunElevation).unit;
    }
    return gameProblem(options);
}

void warnAboutNonNumbers(const Options& options, const GenerationSettings& settings) {
    for (const NumberField field : kNumberOptions) {
        const std::string& text = options.controls.text(field);
        bool plain = false;
        parseControlInt(text.c_str(), &plain);
        if (plain) continue;
        std::fprintf(stderr, "%s: warning: %s \"%s\" read as %d\n", kProgramName,
                     optionName(settingOf(field)).c_str(), printable(text).c_str(),
                     int(settingValue(settings, field)));
    }
}

}  // namespace morvane
