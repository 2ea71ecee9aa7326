// Loading the heightfield named in the dialog, with the two messages of a failed
// load: the loader's own reason, then the dialog's "Error while loading".
#pragma once

#include <windows.h>

#include <string>

#include "model/HeightfieldImage.h"

namespace morvane {

// Returns true when the image was loaded; otherwise both messages have been shown.
bool loadHeightfieldReporting(HWND dialog, HeightfieldImage& image, const char* path);

// The dialog's load-error message, holding the whole path; owned by the dialog.
void showLoadError(HWND dialog, const std::string& path);

}  // namespace morvane
