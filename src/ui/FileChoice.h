// The common open and save dialogs for one 260-character path buffer. chooseFile
// runs the dialog; browseForFile wraps it around a dialog control that holds the path.
#pragma once

#include <windows.h>

#include <string>

namespace morvane {

constexpr unsigned kOpenMode = 0;  // the heightfield image
constexpr unsigned kSaveMode = 1;  // the map; only bit 0 of the mode counts

// `path` holds the initial file name on entry and, on a nonzero result, the chosen
// full path. The dialog opens in `folder` unless the name says where (empty: where the
// platform's rule puts it). False when the user cancelled or the dialog failed.
bool chooseFile(HWND owner, char* path, DWORD capacity, unsigned mode,
                const std::string& folder = "");

// The Open dialog for the compiler's program, titled kCompilerDialogTitle, opening in
// `folder` with `path` as its name; as chooseFile.
inline const char* const kCompilerDialogTitle = "Choose the Compiler";
bool chooseCompilerFile(HWND owner, char* path, DWORD capacity, const std::string& folder);

// Offers the control's text as the initial name and writes the chosen path back
// into the control. `path` must hold kTextCapacity characters. True when a name was
// chosen.
bool browseForFile(HWND dialog, int controlId, unsigned mode, char* path,
                   const std::string& folder = "");

// The folder part of a full path: "C:\maps" of "C:\maps\hills.tga".
std::string folderOf(const std::string& path);

}  // namespace morvane
