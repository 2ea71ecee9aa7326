// What the dialog offers beyond the seed's settings, as values: the game-ready level, the
// sun's direction, the engine, the simplification, the steep texture; the ranges its
// decimal fields are held to, and the plan request they make with the seed's settings.
// Also the pane's four modes, of which the dialog keeps one checked.
#pragma once

#include <string>

#include "plan/LevelPlan.h"

namespace morvane {

enum class PaneMode { Wireframe, Triangle, Quad, Mesh };

enum class DecimalField { SunAzimuth, SunElevation, MaxError, SteepAngle };

struct DecimalRange {
    double low;
    double high;
};

// The values a field takes; a typed value beyond them reads as the nearer end (the preview
// and the budget show that), and Generate refuses it (levelInputProblem).
DecimalRange decimalRange(DecimalField field);
// A field's text as the plan reads it.
double readDecimalField(DecimalField field, const std::string& text);

struct LevelChoices {
    bool gameReady = false;
    double sunAzimuth = LevelLight{}.sunAzimuth;
    double sunElevation = LevelLight{}.sunElevation;
    Target target = Target::Quake2;
    double maxError = 0;       // 0: the full grid, not simplified
    bool fit = false;          // the smallest error that fits the limits; maxError is not read
    std::string steepTexture;  // empty: the terrain's texture on every top
    double steepAngle = LevelOptions{}.steepAngle;
};

bool operator==(const LevelChoices& a, const LevelChoices& b);
inline bool operator!=(const LevelChoices& a, const LevelChoices& b) {
    return !(a == b);
}

// The request the command line makes of the same choices: --game-ready, --max-error (when
// not 0), --fit, --target, --steep-texture and --steep-angle.
LevelRequest levelRequestFor(const GenerationSettings& settings, const std::string& texture,
                             const LevelChoices& choices, unsigned threads);

// The level options' fields as typed, for the check before Generate writes.
struct LevelTexts {
    bool gameReady = false;
    bool fit = false;
    std::string sunAzimuth, sunElevation, maxError, steepTexture, steepAngle;
};

// Empty when Generate can write the fields' level; otherwise the message: a field that
// counts and holds no number, or one beyond its range, or a steep texture the game cannot
// take.
std::string levelInputProblem(const LevelTexts& texts, Game game);

// The engine list's entries, in the order of kTargets.
const char* targetChoiceText(Target target);

// The texture field's text once the engine changes to one of `game`: the other game's
// default (or any Quake 2 name, which holds a folder Quake 1 has none of) becomes this
// game's default; a name of the user's own that suits the game stays.
std::string textureForGame(const std::string& texture, Game game);
// The same for the steep texture, whose defaults are each game's rock.
std::string steepTextureForGame(const std::string& texture, Game game);

}  // namespace morvane
