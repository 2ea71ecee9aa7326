/*
 * Turns the texts and switches of the dialog's level options into a LevelRequest in two stages:
 * levelChoicesFrom makes values of the texts, and levelRequestFor joins them with the generation
 * settings. Reading refuses nothing, since numbers are clamped into their field's range;
 * levelInputProblem is the strict counterpart, which words what is wrong with the same texts.
 * Other functions adapt texture names to the chosen game and tell whether a plan runs the
 * compiler.
 */
#include "dialog/LevelChoices.h"

#include <algorithm>
#include <vector>

#include "dialog/DecimalText.h"
#include "games/TextureNames.h"
#include "level/GameReady.h"

namespace morvane {

double readDecimalField(Setting field, const std::string& text) {
    const SettingDefinition& definition = settingDefinition(field);
    // Text without a number parses as 0 and is then clamped like any other value, so it becomes
    // the minimum where that lies above 0.
    return std::clamp(parseDecimalText(text), definition.min, definition.max);
}

std::optional<double> readMaxErrorField(const std::string& text) {
    // Blank is tested first because the parser would make it 0, and an error of 0 could not be
    // told from no entry.
    if (isBlankText(text)) return std::nullopt;
    return readDecimalField(Setting::MaxError, text);
}

bool operator==(const LevelChoices& a, const LevelChoices& b) {
    // A choice left out of this comparison would let two different sets count as equal.
    return a.gameReady == b.gameReady && a.sunAzimuth == b.sunAzimuth &&
           a.sunElevation == b.sunElevation && a.target == b.target && a.maxError == b.maxError &&
           a.fit == b.fit && a.steepTexture == b.steepTexture && a.steepAngle == b.steepAngle &&
           a.compiler == b.compiler;
}

bool plansCompile(const LevelChoices& choices, bool forGenerate) {
    // With a compiler set, Generate always counts as compiling, but other plans do so only when
    // fitting.
    return !choices.compiler.empty() && (choices.fit || forGenerate);
}

LevelRequest levelRequestFor(const GenerationSettings& settings, const std::string& texture,
                             const LevelChoices& choices, unsigned threads) {
    LevelOptions options;
    // This goes first so that the sun and steep values assigned below stand, whatever it puts into
    // the options.
    if (choices.gameReady) makeGameReady(options);
    options.light.sunAzimuth = choices.sunAzimuth;
    options.light.sunElevation = choices.sunElevation;
    options.steepTexture = choices.steepTexture;
    options.steepAngle = choices.steepAngle;
    return levelRequest(settings, texture, options, choices.target, {choices.fit, choices.maxError},
                        threads);
}

LevelChoices levelChoicesFrom(const LevelTexts& texts, Target target) {
    // The compiler is not among the values filled in here, so it keeps its default until the
    // caller sets it.
    LevelChoices choices;
    choices.gameReady = texts.gameReady;
    choices.sunAzimuth = readDecimalField(Setting::SunAzimuth, texts.sunAzimuth);
    choices.sunElevation = readDecimalField(Setting::SunElevation, texts.sunElevation);
    choices.target = target;
    choices.maxError = readMaxErrorField(texts.maxError);
    choices.fit = texts.fit;
    choices.steepTexture = texts.steepTexture;
    choices.steepAngle = readDecimalField(Setting::SteepAngle, texts.steepAngle);
    return choices;
}

namespace {

// A name the game cannot hold (a folder where its names stand alone), or another game's
// default for the role, gives way to the game's own default.
std::string suitedTexture(const std::string& texture, Game game, const char* GameTextures::*role) {
    // The role is a pointer to member, so one function serves both the terrain and the steep
    // default.
    const GameTextures& own = gameProfile(game).textures;
    if (own.withoutFolder && texture.find('/') != std::string::npos) return own.*role;
    for (const Game other : kGames) {
        if (texture == gameProfile(other).textures.*role) return own.*role;
    }
    return texture;
}

// Holds a pointer to the text, not a copy, so the LevelTexts it comes from must outlive it.
struct FieldText {
    Setting field;
    const std::string* text;
    const char* subject;          // how the message names the field
    const char* blank = nullptr;  // what a blank field stands for; null: it is refused
};

// Empty when the field holds a number in its range (or a blank it takes); otherwise the
// message saying what it takes.
std::string fieldProblem(const FieldText& f) {
    if (f.blank && isBlankText(*f.text)) return {};
    // The whole text has to be a number, because the parser stops at the first other character and
    // would read "45abc" as 45.
    if (isDecimalNumber(*f.text) && withinRange(f.field, parseDecimalText(*f.text))) return {};
    const char* unit = settingDefinition(f.field).unit;
    return std::string(f.subject) + " must be a number " +
           (unit ? "of " + std::string(unit) + " " : "") + rangeText(f.field) +
           (f.blank ? ", or empty for " + std::string(f.blank) : "") + ".";
}

}  // namespace

std::string textureForGame(const std::string& texture, Game game) {
    return suitedTexture(texture, game, &GameTextures::terrain);
}

std::string steepTextureForGame(const std::string& texture, Game game) {
    // An empty name means no steep texture and has to stay empty, not turn into a default.
    return texture.empty() ? texture : suitedTexture(texture, game, &GameTextures::steep);
}

std::string levelInputProblem(const LevelTexts& texts, Game game) {
    // Only fields that are in use are collected, so a bad text in one whose option is off does not
    // block the level. With fit on, the max error is not checked.
    std::vector<FieldText> fields;
    if (texts.gameReady) {
        fields.push_back({Setting::SunAzimuth, &texts.sunAzimuth, "Sun azimuth"});
        fields.push_back({Setting::SunElevation, &texts.sunElevation, "Sun elevation"});
    }
    if (!texts.fit) {
        fields.push_back({Setting::MaxError, &texts.maxError, "Max error", "the full grid"});
    }
    if (!texts.steepTexture.empty()) {
        fields.push_back({Setting::SteepAngle, &texts.steepAngle, "The steep texture's angle"});
    }
    for (const FieldText& f : fields) {
        if (std::string problem = fieldProblem(f); !problem.empty()) return problem;
    }
    if (texts.steepTexture.empty()) return {};
    return gameTextureNameProblem(texts.steepTexture, gameProfile(game), "Steep texture name");
}

const char* targetChoiceText(Target target) {
    return targetProfile(target).engines;
}

}  // namespace morvane
