// Queries and actions on another process's windows, the way a user's input reaches
// them: texts by WM_GETTEXT, clicks and keys posted, every wait bounded. Waits poll;
// sends time out so that a hung program fails a test instead of hanging it.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace morvane::wine {

constexpr DWORD kWaitMs = 10000;  // the longest any single step may take

// Polls `condition` every 20 ms until it holds or `timeoutMs` has passed.
template <typename Condition>
bool waitUntil(Condition condition, DWORD timeoutMs = kWaitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Sends with a time-out; a hung receiver gives 0.
LRESULT sendTo(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

std::vector<HWND> topLevelWindowsOf(DWORD processId);
std::vector<HWND> childWindowsOf(HWND parent);
std::string className(HWND window);
// A visible top-level window of the process with this caption and class, or null.
HWND findTopLevel(DWORD processId, const std::string& caption,
                  const std::string& windowClass = "#32770");
HWND waitForTopLevel(DWORD processId, const std::string& caption, DWORD timeoutMs = kWaitMs);

std::string windowText(HWND window);  // through WM_GETTEXT, so also for edits and combos
std::string controlText(HWND dialog, int id);
// The items of a combo box's list, in list order.
std::vector<std::string> comboItems(HWND combo);
void setControlText(HWND dialog, int id, const std::string& text);
bool isChecked(HWND dialog, int id);

// Posted, like a mouse click or a key press: returns before the program has reacted.
void click(HWND dialog, int id);
void pressKey(HWND target, UINT virtualKey);
// The window that has the keyboard focus in the thread of `window`, else `window`.
HWND focusOf(HWND window);
// Returns once the program has handled everything posted to the dialog so far. A
// posted selection change in edit `probeEdit` marks the place in the queue.
bool settle(HWND dialog, int probeEdit);

// "/a/b" becomes "Z:\a\b" (Wine maps Z: to the root); Windows paths stay as they are.
std::string toWindowsPath(const std::string& path);
std::string environment(const char* name);

}  // namespace morvane::wine
