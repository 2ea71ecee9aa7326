// Where the dialog keeps its settings between runs: %APPDATA%\Morvane\settings.txt, read
// when the dialog opens and written, whole or not at all, when it closes. A file that is
// missing, unreadable or damaged gives nothing, without a word.
#pragma once

#include <optional>

#include "dialog/RememberedSettings.h"

namespace morvane {

std::optional<DialogSettings> loadRememberedSettings();
void rememberSettings(const DialogSettings& settings);

}  // namespace morvane
