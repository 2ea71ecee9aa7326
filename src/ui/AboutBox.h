// The About box (template 104): program name, the file version read from the
// executable's own version resource, authorship and distribution lines.
// showAboutBox runs it; the version helpers are usable on any module file.
#pragma once

#include <windows.h>

namespace morvane {

// Runs the box modally over `owner`. False when it couldn't be created.
bool showAboutBox(HINSTANCE instance, HWND owner);

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Copies the fixed version record of the module file at `path` into `info`; false,
// with `info` untouched, when the file has none.
bool readFileVersion(VS_FIXEDFILEINFO& info, const char* path);

// Writes `format` into `destination` with the dotted file version ("1.1.0.2") in
// place of its one "%s".
void formatVersion(const VS_FIXEDFILEINFO& info, char* destination, int capacity,
                   const char* format);

}  // namespace morvane
