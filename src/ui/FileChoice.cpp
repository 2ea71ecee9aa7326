#include "ui/FileChoice.h"

#include <commdlg.h>

#include <cstddef>

namespace morvane {

namespace {

constexpr int kPathCapacity = 260;

// The record without the members that later platform versions appended.
constexpr DWORD kFileNameRecordSize = 76;
static_assert(kFileNameRecordSize == offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR));

constexpr DWORD kCommonFlags =
    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NODEREFERENCELINKS;
constexpr DWORD kOpenFlags = kCommonFlags | OFN_FILEMUSTEXIST;
constexpr DWORD kSaveFlags = kCommonFlags | OFN_OVERWRITEPROMPT;
static_assert(kOpenFlags == 1579012 && kSaveFlags == 1574918);

constexpr char kOpenFilter[] = "Targa Files (*.tga)\0*.tga\0All Files\0*.*\0";
constexpr char kSaveFilter[] = "Quake2 Map Files (*.map)\0*.map\0All Files\0*.*\0";

// Empty, so the platform picks the starting folder.
constexpr char kInitialDirectory[kPathCapacity] = "";

}  // namespace

BOOL chooseFile(HWND owner, char* path, DWORD capacity, unsigned mode) {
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
        return GetSaveFileNameA(&request);
    }
    request.lpstrFilter = kOpenFilter;
    request.lpstrTitle = "Open";
    request.Flags = kOpenFlags;
    return GetOpenFileNameA(&request);
}

int browseForFile(HWND dialog, int controlId, unsigned mode, char* path) {
    GetDlgItemTextA(dialog, controlId, path, kPathCapacity);
    if (!chooseFile(dialog, path, kPathCapacity, mode)) return 0;
    SetDlgItemTextA(dialog, controlId, path);
    return 1;
}

}  // namespace morvane
