// The command line's options: what each one holds, how they are defined for CLI11,
// and the checks that need several of them at once. defineOptions before parsing;
// after parsing, applyFlags, then usageProblem; settingsOf reads the settings.
#pragma once

#include <CLI/CLI.hpp>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/HeightfieldOptions.h"
#include "games/TargetProfile.h"
#include "level/LevelComposition.h"
#include "model/GenerationSettings.h"

namespace morvane {

using NumberTexts = std::array<std::string, kNumberSettingCount>;  // by NumberSetting

// Every number's default, as the option's text.
NumberTexts defaultNumberTexts();

struct Options {
    std::string heightfield;
    HeightfieldOptions input;  // which reader takes the heightfield
    std::string output;
    // The numbers stay text, read by the rule every front end reads a typed number by
    // (leadingInteger).
    NumberTexts numbers = defaultNumberTexts();
    bool noInterpolate = false;
    // The game's own terrain texture unless --texture is given.
    std::string texture;
    bool textureGiven = false;  // set from the parse, before applyFlags
    // Of the options a sealed level alone takes (kSealedLevelOptions), those given.
    std::vector<std::string> sealedOptionsGiven;
    bool steepAngleGiven = false;
    bool summary = false;
    std::string preview;
    std::string previewMode = "wireframe";
    std::string previewSize;
    // What the level holds besides the terrain; --game-ready sets three of them.
    LevelOptions level;
    bool gameReady = false;
    std::vector<std::int32_t> offset;
    std::vector<double> sun;  // azimuth and elevation
    bool noSun = false;
    std::optional<std::int32_t> skyLight;
    bool strict = false;
    // The terrain as a simplified mesh: within maxError of every vertex, or, with fit,
    // at the smallest such error that brings the level inside the compiler's limits.
    std::optional<double> maxError;
    bool fit = false;
    unsigned threads = 1;  // the simplifier's; the processor count unless given
    // The mapper's compiler: the program, or the folder of a compiler of several programs.
    std::string compiler;
    bool compilerGiven = false;
    std::string gameName = gameProfile(kDefaultGame).name;
    Game game = kDefaultGame;
    std::string targetName;  // the game's standard target unless given
    Target target = kDefaultTarget;
    std::string mapFormat = "standard";
    bool meshPreview = false;  // --preview-mode mesh: the mesh's edges, not the cells
};

void defineOptions(CLI::App& app, Options& options);

// The options that light or shape what --seal adds: without it they would do nothing.
extern const char* const kSealedLevelOptions[7];

// What the parse tells beyond the values: which options were given.
void noteGivenOptions(const CLI::App& app, Options& options);

// Turns the options that name a choice into the choice.
void applyFlags(Options& options);

// The option that sets a number: "--fields-x", ...
std::string numberOptionName(NumberSetting number);
const std::string& numberText(const Options& options, NumberSetting number);

// The settings the options give: every number read from its text, the grid counts by
// the fields rule, as the dialog reads its fields.
GenerationSettings settingsOf(const Options& options);

// Empty when the options can be carried out together; otherwise why not.
std::string usageProblem(const Options& options);

// Like the dialog, a number option whose text is not a number reads as 0 (a grid
// count then as 2): say so on standard error, with the value the map will use.
void warnAboutNonNumbers(const Options& options, const GenerationSettings& settings);

}  // namespace morvane
