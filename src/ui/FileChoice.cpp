#include "ui/FileChoice.h"

#include <commdlg.h>

#include "model/TextCapacity.h"

namespace morvane {

namespace {

// The record without the members that later platform versions appended.
const DWORD kFileNameRecordSize = OPENFILENAME_SIZE_VERSION_400A;

constexpr DWORD kCommonFlags =
    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NODEREFERENCELINKS;
constexpr DWORD kOpenFlags = kCommonFlags | OFN_FILEMUSTEXIST;
constexpr DWORD kSaveFlags = kCommonFlags | OFN_OVERWRITEPROMPT;

constexpr char kOpenFilter[] = "Targa Files (*.tga)\0*.tga\0All Files\0*.*\0";
constexpr char kSaveFilter[] = "Quake2 Map Files (*.map)\0*.map\0All Files\0*.*\0";

// Empty, so the platform picks the starting folder.
constexpr char kInitialDirectory[kTextCapacity] = "";

}  // namespace

bool chooseFile(HWND owner, char* path, DWORD capacity, unsigned mode) {
    OPENFILENAMEA request{};
    request.lStructSize = kFileNameRecordSize;
    request.hwndOwner = owner;
    request.lpstrFile = path;
    request.nMaxFile = capacity;
    request.lpstrInitialDir = kInitialDirectory;
    if (mode & kSaveMode) {
        request.lpstrFilter = kSaveFilter;
        request.lpstrTitle = "Save";
        request.Flags = kSaveFlags;
        return GetSaveFileNameA(&request) != FALSE;
    }
    request.lpstrFilter = kOpenFilter;
    request.lpstrTitle = "Open";
    request.Flags = kOpenFlags;
    return GetOpenFileNameA(&request) != FALSE;
}

bool browseForFile(HWND dialog, int controlId, unsigned mode, char* path) {
    GetDlgItemTextA(dialog, controlId, path, kTextCapacity);
    if (!chooseFile(dialog, path, kTextCapacity, mode)) return false;
    SetDlgItemTextA(dialog, controlId, path);
    return true;
}

}  // namespace morvane
