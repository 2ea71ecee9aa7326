// The dialog's settings as a run leaves them, the folders it last opened a heightfield
// from and saved a map to, and the mapper's compiler of each game: kept between runs as lines of
// key=value text under a first line that names the form. A record of the first form, from before
// the compilers were kept, reads with none. Text that is not wholly such a record reads as none,
// and the dialog opens with its defaults instead.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/LevelChoices.h"
#include "model/GenerationSettings.h"

namespace morvane {

// The compiler's program chosen for each game, by the index of kGames; empty: none.
using GameCompilers = std::array<std::string, 2>;
std::string& compilerOf(GameCompilers& compilers, Game game);
const std::string& compilerOf(const GameCompilers& compilers, Game game);

struct DialogSettings {
    std::array<std::string, kNumberSettingCount> numbers;  // the fields' texts, by NumberSetting
    bool interpolate = true;
    std::string texture;
    PaneMode paneMode = PaneMode::Wireframe;
    bool gameReady = false;
    std::string sunAzimuth;
    std::string sunElevation;
    Target target = kDefaultTarget;
    std::string maxError;
    bool fit = false;
    std::string steepTexture;
    std::string steepAngle;
    std::string heightfieldFolder;  // empty: the platform picks where the dialogs open
    std::string mapFolder;
    GameCompilers compilers;
};

bool operator==(const DialogSettings& a, const DialogSettings& b);

// What the dialog shows when it opens without a record, and after "Defaults".
DialogSettings defaultDialogSettings();

std::string settingsText(const DialogSettings& settings);
std::optional<DialogSettings> parseSettingsText(std::string_view text);

}  // namespace morvane
