#include "dialog/LevelChoices.h"

#include <algorithm>
#include <vector>

#include "dialog/DecimalText.h"
#include "level/GameReady.h"
#include "mapfile/MapInputs.h"

namespace morvane {

double readDecimalField(Setting field, const std::string& text) {
    const SettingDefinition& definition = settingDefinition(field);
    return std::clamp(parseDecimalText(text), definition.min, definition.max);
}

std::optional<double> readMaxErrorField(const std::string& text) {
    if (isBlankText(text)) return std::nullopt;
    return readDecimalField(Setting::MaxError, text);
}

bool operator==(const LevelChoices& a, const LevelChoices& b) {
    return a.gameReady == b.gameReady && a.sunAzimuth == b.sunAzimuth &&
           a.sunElevation == b.sunElevation && a.target == b.target && a.maxError == b.maxError &&
           a.fit == b.fit && a.steepTexture == b.steepTexture && a.steepAngle == b.steepAngle;
}

LevelRequest levelRequestFor(const GenerationSettings& settings, const std::string& texture,
                             const LevelChoices& choices, unsigned threads) {
    LevelOptions options;
    if (choices.gameReady) makeGameReady(options);
    options.light.sunAzimuth = choices.sunAzimuth;
    options.light.sunElevation = choices.sunElevation;
    options.steepTexture = choices.steepTexture;
    options.steepAngle = choices.steepAngle;
    return levelRequest(settings, texture, options, choices.target, {choices.fit, choices.maxError},
                        threads);
}

LevelChoices levelChoicesFrom(const LevelTexts& texts, Target target) {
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

// Quake 2's names hold a folder, which Quake 1's have none of.
std::string suitedTexture(const std::string& texture, Game game, const char* GameTextures::*role) {
    const std::string ownDefault = gameTextures(game).*role;
    if (game == Game::Quake1) {
        return texture.find('/') != std::string::npos ? ownDefault : texture;
    }
    return texture == gameTextures(Game::Quake1).*role ? ownDefault : texture;
}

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
    return texture.empty() ? texture : suitedTexture(texture, game, &GameTextures::steep);
}

std::string levelInputProblem(const LevelTexts& texts, Game game) {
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
    return gameTextureNameProblem(texts.steepTexture, game, "Steep texture name");
}

const char* targetChoiceText(Target target) {
    switch (target) {
        case Target::Quake2:
            return "Quake 2";
        case Target::Quake2Extended:
            return "Quake 2 extended (Q2RTX, re-release)";
        case Target::Quake1:
            return "Quake 1";
        case Target::Quake1Bsp2:
            return "Quake 1 BSP2 format";
    }
    return "";
}

}  // namespace morvane
