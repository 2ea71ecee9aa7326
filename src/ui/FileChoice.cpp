#include "ui/FileChoice.h"

#include <commdlg.h>

#include "dialog/TextCapacity.h"

namespace morvane {

// The same buffers hold paths, which the platform's calls fill up to MAX_PATH.
static_assert(kTextCapacity == MAX_PATH);

namespace {

// The record without the members that later platform versions appended.
const DWORD kFileNameRecordSize = OPENFILENAME_SIZE_VERSION_400A;

constexpr DWORD kCommonFlags =
    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NODEREFERENCELINKS;
constexpr DWORD kOpenFlags = kCommonFlags | OFN_FILEMUSTEXIST;
constexpr DWORD kSaveFlags = kCommonFlags | OFN_OVERWRITEPROMPT;

// Every heightfield the readers take, then each format on its own.
constexpr char kOpenFilter[] =
    "Heightfields (*.tga;*.png;*.raw;*.r16)\0*.tga;*.png;*.raw;*.r16\0"
    "Targa Files (*.tga)\0*.tga\0PNG Files (*.png)\0*.png\0"
    "RAW Files (*.raw;*.r16)\0*.raw;*.r16\0All Files\0*.*\0";
// For Quake 1 any of the compiler's programs names its folder.
constexpr char kCompilerFilter[] = "Programs (*.exe)\0*.exe\0All Files\0*.*\0";
constexpr char kSaveFilter[] = "Quake2 Map Files (*.map)\0*.map\0All Files\0*.*\0";

// The common dialog's request for `path`, starting in `folder`.
OPENFILENAMEA fileRequest(HWND owner, char* path, DWORD capacity, const std::string& folder) {
    OPENFILENAMEA request{};
    request.lStructSize = kFileNameRecordSize;
    request.hwndOwner = owner;
    request.lpstrFile = path;
    request.nMaxFile = capacity;
    request.lpstrInitialDir = folder.c_str();
    return request;
}

}  // namespace

bool chooseFile(HWND owner, char* path, DWORD capacity, unsigned mode, const std::string& folder) {
    OPENFILENAMEA request = fileRequest(owner, path, capacity, folder);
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

bool chooseCompilerFile(HWND owner, char* path, DWORD capacity, const std::string& folder) {
    OPENFILENAMEA request = fileRequest(owner, path, capacity, folder);
    request.lpstrFilter = kCompilerFilter;
    request.lpstrTitle = kCompilerDialogTitle;
    request.Flags = kOpenFlags;
    return GetOpenFileNameA(&request) != FALSE;
}

bool browseForFile(HWND dialog, int controlId, unsigned mode, char* path,
                   const std::string& folder) {
    GetDlgItemTextA(dialog, controlId, path, kTextCapacity);
    if (!chooseFile(dialog, path, kTextCapacity, mode, folder)) return false;
    SetDlgItemTextA(dialog, controlId, path);
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace morvane
