// What the dialog offers beyond the seed's settings, as values: the game-ready level, the
// sun's direction, the engine, the simplification, the steep texture; how its decimal
// fields read within the settings' ranges, and the plan request they make with the seed's
// settings. Also the pane's four modes, of which the dialog keeps one checked.
#pragma once

#include <optional>
#include <string>

#include "model/SettingsSchema.h"
#include "plan/LevelPlan.h"

namespace morvane {

enum class PaneMode { Wireframe, Triangle, Quad, Mesh };

// A decimal field's text (the sun's angles, the max error, the steep angle) as the plan
// reads it: a value beyond the setting's range reads as the nearer end (the preview and
// the budget show that), and Generate refuses it (levelInputProblem).
double readDecimalField(Setting field, const std::string& text);
// The max error field's: blank is none, the full grid, as a command line without
// --max-error; any other text a bound, 0 merging only coplanar cells, as --max-error 0.
std::optional<double> readMaxErrorField(const std::string& text);

struct LevelChoices {
    bool gameReady = false;
    double sunAzimuth = settingDefault(Setting::SunAzimuth);
    double sunElevation = settingDefault(Setting::SunElevation);
    Target target = kDefaultTarget;
    std::optional<double> maxError = settingDefinition(Setting::MaxError).defaultValue;
    bool fit = false;          // the smallest error that fits the limits; maxError is not read
    std::string steepTexture;  // empty: the terrain's texture on every top
    double steepAngle = settingDefault(Setting::SteepAngle);
    // The mapper's compiler of the target's game, as the dialog shows it; empty: none, and
    // the limits are judged by the estimate alone.
    std::string compiler;
};

// Whether the plan of these choices runs the compiler: for a fit, which searches on its
// compiles, and for the level Generate writes. A preview without the fit does not: the
// pane and the budget line are planned again on every change of the controls, and a
// compile takes seconds, so they show the estimate until Generate asks.
bool plansCompile(const LevelChoices& choices, bool forGenerate);

bool operator==(const LevelChoices& a, const LevelChoices& b);
inline bool operator!=(const LevelChoices& a, const LevelChoices& b) {
    return !(a == b);
}

// The request the command line makes of the same choices: --game-ready, --sun, --target,
// --max-error, --fit, --steep-texture and --steep-angle.
LevelRequest levelRequestFor(const GenerationSettings& settings, const std::string& texture,
                             const LevelChoices& choices, unsigned threads);

// The level options' fields as typed, read into choices and checked before Generate writes.
struct LevelTexts {
    bool gameReady = false;
    bool fit = false;
    std::string sunAzimuth, sunElevation, maxError, steepTexture, steepAngle;
};

// The choices the fields make with the engine list's target.
LevelChoices levelChoicesFrom(const LevelTexts& texts, Target target);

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
