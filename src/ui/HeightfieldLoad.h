// Loading the heightfield named in the dialog, in any format the command line reads, into a
// store of the picture's own size. A RAW file's layout is asked first. A failed load shows
// two messages: the reader's own reason, then the dialog's "Error while loading".
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "model/HeightfieldImage.h"

namespace morvane {

enum class LoadResult {
    Loaded,    // `description` says what was read: "1025 x 1025, 16-bit PNG"
    Failed,    // both messages have been shown; the image is not loaded
    Cancelled  // the RAW layout was not given: nothing was read, the image is as it was
};

// `beforeRead` is called once the image is about to change: after the RAW layout has been
// given, before anything is read or any message shown.
LoadResult loadHeightfieldReporting(HWND dialog, HeightfieldImage& image, const char* path,
                                    std::string& description,
                                    const std::function<void()>& beforeRead);

// The dialog's load-error message, holding the whole path; owned by the dialog.
void showLoadError(HWND dialog, const std::string& path);

}  // namespace morvane
