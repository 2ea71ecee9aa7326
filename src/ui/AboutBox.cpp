#include "ui/AboutBox.h"

#include <cstdio>
#include <cstring>

#include "dialog/TextCapacity.h"
#include "resource.h"
#include "ui/WindowPlacement.h"

namespace morvane {

namespace {

constexpr int kLineCapacity = 64;
constexpr int kDottedCapacity = 32;

void showVersionLine(HWND dialog) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
    char path[kTextCapacity];
    if (GetModuleFileNameA(instance, path, kTextCapacity) == 0) return;
    VS_FIXEDFILEINFO info;
    if (!readFileVersion(info, path)) return;
    char line[kLineCapacity];
    formatVersion(info, line, kLineCapacity, "Version %s");
    SetDlgItemTextA(dialog, IDC_VERSION_LINE, line);
}

}  // namespace

bool showAboutBox(HINSTANCE instance, HWND owner) {
    const INT_PTR result =
        DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_ABOUT), owner, aboutDialogProc, 0);
    return result != -1;
}

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            showVersionLine(dialog);
            centerWindow(GetParent(dialog), dialog);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
            return FALSE;
        default:
            return FALSE;
    }
}

bool readFileVersion(VS_FIXEDFILEINFO& info, const char* path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return false;
    void* block = GlobalAlloc(GPTR, size);  // fixed and zero-filled
    if (block == nullptr) return false;
    bool result = false;
    void* fixed = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoA(path, handle, size, block) &&
        VerQueryValueA(block, "\\", &fixed, &length) && fixed != nullptr && length != 0) {
        std::memcpy(&info, fixed, sizeof info);
        result = true;
    }
    GlobalFree(block);
    return result;
}

void formatVersion(const VS_FIXEDFILEINFO& info, char* destination, int capacity,
                   const char* format) {
    char dotted[kDottedCapacity];
    std::snprintf(dotted, sizeof dotted, "%lu.%lu.%lu.%lu",
                  static_cast<unsigned long>(HIWORD(info.dwFileVersionMS)),
                  static_cast<unsigned long>(LOWORD(info.dwFileVersionMS)),
                  static_cast<unsigned long>(HIWORD(info.dwFileVersionLS)),
                  static_cast<unsigned long>(LOWORD(info.dwFileVersionLS)));
    std::snprintf(destination, static_cast<std::size_t>(capacity), format, dotted);
}

}  // namespace morvane
