#include "dialog/LevelChoices.h"

#include <algorithm>
#include <vector>

#include "dialog/DecimalText.h"
#include "games/TextureNames.h"
#include "level/GameReady.h"

namespace morvane {

DecimalRange decimalRange(DecimalField field) {
    switch (field) {
        case DecimalField::SunAzimuth:
            return {-360, 360};
        case DecimalField::SunElevation:
        case DecimalField::SteepAngle:
            return {0, 90};
        case DecimalField::MaxError:
            return {0, 9999};
    }
    return {0, 0};
}

double readDecimalField(DecimalField field, const std::string& text) {
    const DecimalRange range = decimalRange(field);
    return std::clamp(parseDecimalText(text), range.low, range.high);
}

bool operator==(const LevelChoices& a, const LevelChoices& b) {
    return a.gameReady == b.gameReady && a.sunAzimuth == b.sunAzimuth &&
           a.sunElevation == b.sunElevation && a.target == b.target && a.maxError == b.maxError &&
           a.fit == b.fit && a.steepTexture == b.steepTexture && a.steepAngle == b.steepAngle;
}

LevelRequest levelRequestFor(const GenerationSettings& settings, const std::string& texture,
                             const LevelChoices& choices, unsigned threads) {
    LevelRequest request = levelRequest(settings, texture);
    LevelOptions& options = request.options;
    if (choices.gameReady) makeGameReady(options);
    options.light.sunAzimuth = choices.sunAzimuth;
    options.light.sunElevation = choices.sunElevation;
    options.steepTexture = choices.steepTexture;
    options.steepAngle = choices.steepAngle;
    request.target = choices.target;
    request.threads = threads;
    if (choices.fit) {
        request.simplification = Simplification::Fit;
    } else if (choices.maxError > 0) {
        request.simplification = Simplification::WithinMaxError;
        request.maxError = choices.maxError;
    }
    return request;
}

namespace {

// A name the game cannot hold (a folder where its names stand alone), or another game's
// default for the role, gives way to the game's own default.
std::string suitedTexture(const std::string& texture, Game game, const char* GameTextures::*role) {
    const GameTextures& own = gameProfile(game).textures;
    if (own.withoutFolder && texture.find('/') != std::string::npos) return own.*role;
    for (const Game other : kGames) {
        if (texture == gameProfile(other).textures.*role) return own.*role;
    }
    return texture;
}

struct FieldText {
    DecimalField field;
    const std::string* text;
    const char* needs;  // what the message says the field takes
};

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
        fields.push_back({DecimalField::SunAzimuth, &texts.sunAzimuth,
                          "Sun azimuth must be a number of degrees from -360 to 360."});
        fields.push_back({DecimalField::SunElevation, &texts.sunElevation,
                          "Sun elevation must be a number of degrees above 0 and at most 90."});
    }
    if (!texts.fit) {
        fields.push_back({DecimalField::MaxError, &texts.maxError,
                          "Max error must be a number from 0 to 9999 (0 keeps the full grid)."});
    }
    if (!texts.steepTexture.empty()) {
        fields.push_back({DecimalField::SteepAngle, &texts.steepAngle,
                          "The steep texture's angle must be a number of degrees from 0 to 90."});
    }
    for (const FieldText& f : fields) {
        const DecimalRange range = decimalRange(f.field);
        const double value = parseDecimalText(*f.text);
        const bool above =
            f.field == DecimalField::SunElevation ? value > range.low : value >= range.low;
        if (!isDecimalNumber(*f.text) || !above || value > range.high) return f.needs;
    }
    if (texts.steepTexture.empty()) return {};
    return gameTextureNameProblem(texts.steepTexture, gameProfile(game), "Steep texture name");
}

const char* targetChoiceText(Target target) {
    return targetProfile(target).engines;
}

}  // namespace morvane
