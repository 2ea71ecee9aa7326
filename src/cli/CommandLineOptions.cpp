#include "cli/CommandLineOptions.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "cli/Messages.h"
#include "cli/NumberChecks.h"
#include "cli/OutputTarget.h"
#include "cli/PreviewPicture.h"
#include "cli/PrintableText.h"
#include "games/GameProfile.h"
#include "games/KeyValues.h"
#include "games/TextureNames.h"
#include "level/GameReady.h"
#include "model/NumberText.h"
#include "plan/LevelBudget.h"
#include "plan/LevelPlan.h"

namespace morvane {
namespace {

// In the order --help lists them.
constexpr NumberSetting kNumberOptions[] = {
    NumberSetting::FieldsX, NumberSetting::FieldsY, NumberSetting::UnitsX, NumberSetting::UnitsY,
    NumberSetting::UnitsZ,  NumberSetting::ZLow,    NumberSetting::ZHigh,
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
    app.add_option("--compiler", options.compiler,
                   "the game's compiler: its program (Quake 2's q2tool), or the folder of its "
                   "programs (Quake 1's qbsp, vis and light). Its bsp stage compiles the level "
                   "in a temporary folder: --fit searches on its compiles (at most " +
                       std::to_string(kMostFitCompiles) +
                       "), --strict refuses what it refuses, --summary gives its counts")
        ->type_name("PATH");
}

// The room of the game that needs the least, which every game's headroom starts from.
const RoomInside& leastRoom() {
    const RoomInside* least = &gameProfile(kGames.front()).room;
    for (const Game game : kGames) {
        if (gameProfile(game).room.headroom < least->headroom) least = &gameProfile(game).room;
    }
    return *least;
}

std::string leastRoomReason() {
    return "the player stands " + std::to_string(leastRoom().boxHeight) + " units tall";
}

// "64 (104 with --game quake1)": the least headroom, then each game's that needs more.
std::string leastHeadroomsText() {
    std::string more;
    for (const Game game : kGames) {
        const GameProfile& profile = gameProfile(game);
        if (profile.room.headroom == leastRoom().headroom) continue;
        more += std::string(more.empty() ? "" : ", ") + std::to_string(profile.room.headroom) +
                " with --game " + profile.name;
    }
    return std::to_string(leastRoom().headroom) + (more.empty() ? "" : " (" + more + ")");
}

// The games whose levels name their texture files, "quake1" or "a or b".
std::string gamesNamingTextureFiles() {
    std::string names;
    for (const Game game : kGames) {
        if (!gameProfile(game).textureFilesKey) continue;
        names += std::string(names.empty() ? "" : " or ") + gameProfile(game).name;
    }
    return names;
}

// The first game's default texture, then each other's with its --game.
std::string defaultTexturesText() {
    std::string text = gameProfile(kGames.front()).textures.terrain;
    for (std::size_t k = 1; k < kGames.size(); ++k) {
        const GameProfile& game = gameProfile(kGames[k]);
        text += std::string(", or ") + game.textures.terrain + " with --game " + game.name;
    }
    return text;
}

void defineLightOptions(CLI::App& app, Options& options) {
    LevelLight& light = options.level.light;
    auto* sun =
        app.add_option(optionName(Setting::SunAzimuth), options.sun, helpOf(Setting::SunAzimuth))
            ->expected(2)
            ->type_name("AZIMUTH ELEVATION")
            ->check(settingNumber(Setting::SunAzimuth));
    const LightProfile& quake2 = gameProfile(Game::Quake2).light;
    const LightProfile& quake1 = gameProfile(Game::Quake1).light;
    const std::string sunLightHelp = "with --seal: the sun's light, on ground facing it (" +
                                     std::to_string(quake2.sunLight) + "; Quake 1 " +
                                     std::to_string(quake1.sunLight) + ")";
    auto* sunLight = app.add_option("--sun-light", light.sunLight, sunLightHelp)
                         ->type_name("N")
                         ->check(wholeNumberFrom("--sun-light", 0, "no light"));
    const std::string ambientHelp = "with --seal: the light of the sky all round, in shadow too (" +
                                    std::to_string(quake2.sunAmbient) +
                                    "; Quake 1 its least light, " +
                                    std::to_string(quake1.sunAmbient) + ")";
    auto* ambient = app.add_option("--sun-ambient", light.sunAmbient, ambientHelp)
                        ->type_name("N")
                        ->check(wholeNumberFrom("--sun-ambient", 0, "no light"));
    app.add_flag("--no-sun", options.noSun,
                 "with --seal: no sun; the sky's faces light the level (--sky-light, " +
                     std::to_string(quake2.skyWithoutSun) + " unless given)")
        ->excludes(sun)
        ->excludes(sunLight)
        ->excludes(ambient);
    auto* skyLight =
        app.add_option("--sky-light", options.skyLight,
                       "with --seal: the light the sky's faces give off (" +
                           std::to_string(quake2.skyWithSun) + " with the sun unless given)")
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

void defineGameOptions(CLI::App& app, Options& options) {
    std::vector<std::string> games;
    for (const Game game : kGames) games.push_back(gameProfile(game).name);
    app.add_option("--game", options.gameName,
                   "the game the map is for: its face format, entities, light keys and default "
                   "textures")
        ->check(CLI::IsMember(games))
        ->type_name("GAME")
        ->capture_default_str();
    std::vector<std::string> targets;
    for (const Target target : kTargets) targets.push_back(targetProfile(target).name);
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
    app.add_option("--headroom", level.headroom,
                   "with --seal: room from the highest terrain to the sky, at least " +
                       leastHeadroomsText())
        ->type_name("INT")
        ->check(wholeNumberFrom("--headroom", leastRoom().headroom, leastRoomReason()))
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

// A compiler that reads contents from names (Quake 1's) seals a level only with walls of
// solid or sky contents, and draws the walls' faces unless their name is one it skips.
std::string hullContentsProblem(const std::string& hull, const GameProfile& game) {
    const char* kind = nullptr;
    switch (gameContents(hull, game)) {
        case NamedContents::Solid:
        case NamedContents::Sky:
            return {};
        case NamedContents::Water:
        case NamedContents::Slime:
        case NamedContents::Lava:
            kind = "a liquid's texture (*...), which seals nothing";
            break;
        case NamedContents::Clip:
        case NamedContents::Hint:
        case NamedContents::Origin:
            kind = "a texture it takes for its own use, which seals nothing";
            break;
        case NamedContents::Skip:
            kind = "a texture whose faces it skips, so the walls show the void";
            break;
    }
    return "--hull-texture \"" + printable(hull) + "\" is, to " + game.title + "'s compiler, " +
           kind + ": give a sky texture (" + game.sky.texture + ") or a solid one";
}

// The options that belong to one game only, and the targets of the other.
std::string gameProblem(const Options& options) {
    const TargetProfile& target = targetProfile(options.target);
    if (target.game != options.game) {
        std::string targets;
        for (const Target t : kTargets) {
            if (targetProfile(t).game != options.game) continue;
            targets += std::string(targets.empty() ? "" : " or ") + targetProfile(t).name;
        }
        return "--target " + options.targetName + " is for " + target.title + "; --game " +
               options.gameName + " takes " + targets;
    }
    const GameProfile& game = gameProfile(options.game);
    const RoomInside& room = game.room;
    if (options.level.seal && options.level.headroom < room.headroom) {
        return "--headroom must be at least " + std::to_string(room.headroom) + " with --game " +
               options.gameName + ": " + roomReason(options.game, true);
    }
    if (!options.level.hullTexture.empty()) {
        if (std::string problem = hullContentsProblem(options.level.hullTexture, game);
            !problem.empty())
            return problem;
    }
    const std::string& wad = options.level.wad;
    if (!wad.empty() && !game.textureFilesKey) {
        return "--wad is for --game " + gamesNamingTextureFiles() + ": " + game.title +
               " finds its textures in the game's folders";
    }
    if (const std::string problem = wadProblem(writtenKeyValue(wad, game), target);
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
    options.compilerGiven = app.count("--compiler") > 0;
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
    for (const NumberSetting number : kNumberOptions) {
        app.add_option(optionName(settingOf(number)), options.numbers[std::size_t(number)],
                       helpOf(settingOf(number)))
            ->type_name("INT")
            ->capture_default_str();
    }
    app.add_option(
           optionName(Setting::Texture), options.texture,
           std::string(helpOf(Setting::Texture)) + " (default: " + defaultTexturesText() + ")")
        ->type_name("NAME");
    app.add_flag(optionName(Setting::Interpolate), options.noInterpolate,
                 helpOf(Setting::Interpolate));
    app.add_flag("--summary", options.summary, "print what was written");
    definePreviewOptions(app, options);
    defineLevelOptions(app, options);
    app.footer(kFooter);
}

NumberTexts defaultNumberTexts() {
    NumberTexts texts;
    for (const NumberSetting number : kNumberOptions) {
        texts[std::size_t(number)] = std::to_string(defaultValue(number));
    }
    return texts;
}

std::string numberOptionName(NumberSetting number) {
    return optionName(settingOf(number));
}

const std::string& numberText(const Options& options, NumberSetting number) {
    return options.numbers[std::size_t(number)];
}

GenerationSettings settingsOf(const Options& options) {
    GenerationSettings settings;
    for (const NumberSetting number : kNumberOptions) {
        setEnteredNumber(settings, number, leadingInteger(numberText(options, number).c_str()));
    }
    settings.interpolate = !options.noInterpolate;
    // The mesh is drawn as lines, in the wireframe's pen.
    settings.previewMode =
        options.meshPreview ? PreviewMode::Wireframe : *previewModeNamed(options.previewMode);
    return settings;
}

void applyFlags(Options& options) {
    options.meshPreview = options.previewMode == "mesh";
    for (const Game game : kGames) {
        if (options.gameName == gameProfile(game).name) options.game = game;
    }
    options.target = gameProfile(options.game).defaultTarget;
    for (const Target target : kTargets) {
        if (options.targetName == targetProfile(target).name) options.target = target;
    }
    if (!options.textureGiven && options.texture.empty()) {
        options.texture = gameProfile(options.game).textures.terrain;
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
    if (options.compilerGiven && options.compiler.empty()) {
        return "--compiler needs the compiler's path, not an empty one";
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
    for (const NumberSetting number : kNumberOptions) {
        const std::string& text = numberText(options, number);
        bool plain = false;
        leadingInteger(text.c_str(), &plain);
        if (plain) continue;
        std::fprintf(stderr, "%s: warning: %s \"%s\" read as %d\n", kProgramName,
                     numberOptionName(number).c_str(), printable(text).c_str(),
                     int(numberOf(settings, number)));
    }
}

}  // namespace morvane
