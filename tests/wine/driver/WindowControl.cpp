#include "WindowControl.h"

#include <cstdlib>

namespace morvane::wine {
namespace {

constexpr UINT kSendTimeoutMs = 5000;

struct ProcessWindows {
    DWORD processId;
    std::vector<HWND> windows;
};

BOOL CALLBACK collectTopLevel(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<ProcessWindows*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == found->processId) found->windows.push_back(window);
    return TRUE;
}

BOOL CALLBACK collectChild(HWND window, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

}  // namespace

LRESULT sendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &result))
        return 0;
    return static_cast<LRESULT>(result);
}

std::vector<HWND> topLevelWindowsOf(DWORD processId) {
    ProcessWindows found{processId, {}};
    EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

std::vector<HWND> childWindowsOf(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, collectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::string className(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

HWND findTopLevel(DWORD processId, const std::string& caption, const std::string& windowClass) {
    for (HWND window : topLevelWindowsOf(processId)) {
        if (IsWindowVisible(window) && className(window) == windowClass &&
            windowText(window) == caption)
            return window;
    }
    return nullptr;
}

HWND waitForTopLevel(DWORD processId, const std::string& caption, DWORD timeoutMs) {
    HWND found = nullptr;
    waitUntil([&] { return (found = findTopLevel(processId, caption)) != nullptr; }, timeoutMs);
    return found;
}

std::string windowText(HWND window) {
    const auto length = sendTo(window, WM_GETTEXTLENGTH);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const auto copied = sendTo(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::string controlText(HWND dialog, int id) {
    return windowText(GetDlgItem(dialog, id));
}

// Asked in UTF-16: Wine hands CB_GETLBTEXT of another process back in UTF-16 even to
// the ANSI call, so only the wide call gives the same answer everywhere.
std::vector<std::string> comboItems(HWND combo) {
    std::vector<std::string> items;
    const auto count = sendTo(combo, CB_GETCOUNT);
    for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
        DWORD_PTR length = 0;
        SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                            &length);
        std::wstring wide(length + 1, L'\0');
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&wide[0]),
                            SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied);
        wide.resize(static_cast<LRESULT>(copied) > 0 ? copied : 0);
        std::string item(wide.size() * 2 + 1, '\0');
        const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &item[0],
                                              static_cast<int>(item.size()), nullptr, nullptr);
        item.resize(bytes > 0 ? bytes - 1 : 0);
        items.push_back(item);
    }
    return items;
}

void setControlText(HWND dialog, int id, const std::string& text) {
    sendTo(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool isChecked(HWND dialog, int id) {
    return sendTo(GetDlgItem(dialog, id), BM_GETCHECK) == BST_CHECKED;
}

void click(HWND dialog, int id) {
    PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void pressKey(HWND target, UINT virtualKey) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, 0)) << 16;
    PostMessageA(target, WM_KEYDOWN, virtualKey, scan | 1);
    PostMessageA(target, WM_KEYUP, virtualKey, scan | 1 | (3u << 30));
}

HWND focusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (GetGUIThreadInfo(thread, &info) && info.hwndFocus) return info.hwndFocus;
    return window;
}

bool settle(HWND dialog, int probeEdit) {
    HWND edit = GetDlgItem(dialog, probeEdit);
    const auto length = static_cast<int>(sendTo(edit, WM_GETTEXTLENGTH));
    if (length == 0) {
        Sleep(300);  // an empty edit has no selection to mark the queue with
        return true;
    }
    // The packed result (start in the low word, end in the high word) needs no pointers.
    const auto selection = [&] { return static_cast<DWORD>(sendTo(edit, EM_GETSEL)); };
    const DWORD mark = selection() == MAKELONG(0, 1) ? MAKELONG(0, 0) : MAKELONG(0, 1);
    PostMessageA(edit, EM_SETSEL, 0, HIWORD(mark));
    return waitUntil([&] { return selection() == mark; });
}

std::string toWindowsPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return path;
    std::string windows = "Z:" + path;
    for (char& c : windows) c = c == '/' ? '\\' : c;
    return windows;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace morvane::wine
