#include "ui/LevelChoices.h"

#include <algorithm>

#include "mapgen/GameReady.h"
#include "ui/DecimalText.h"

namespace morvane {

DecimalRange decimalRange(DecimalField field) {
    switch (field) {
        case DecimalField::SunAzimuth:
            return {0, 360};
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

std::string textureForGame(const std::string& texture, Game game) {
    const std::string ownDefault = gameTextures(game).terrain;
    if (game == Game::Quake1) {
        return texture.find('/') != std::string::npos ? ownDefault : texture;
    }
    return texture == gameTextures(Game::Quake1).terrain ? ownDefault : texture;
}

const char* targetChoiceText(Target target) {
    switch (target) {
        case Target::Quake2:
            return "Quake 2";
        case Target::Quake2Extended:
            return "Quake 2 extended format (Q2RTX, re-release)";
        case Target::Quake1:
            return "Quake 1";
        case Target::Quake1Bsp2:
            return "Quake 1 BSP2 format";
    }
    return "";
}

}  // namespace morvane
