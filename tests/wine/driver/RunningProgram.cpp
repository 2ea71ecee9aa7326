#include "RunningProgram.h"

#include <dlgs.h>

#include <cstring>
#include <vector>

namespace morvane::wine {
namespace {

// The message text is the one static control that is neither empty nor an icon.
std::string messageBoxText(HWND box) {
    for (HWND child : childWindowsOf(box)) {
        if (className(child) != "Static") continue;
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
        std::string text = windowText(child);
        if (!text.empty()) return text;
    }
    return "";
}

HWND firstChildOfClass(HWND parent, const char* windowClass) {
    for (HWND child : childWindowsOf(parent))
        if (className(child) == windowClass) return child;
    return nullptr;
}

// This process's environment with APPDATA set to `appData`, as CreateProcess takes it:
// NAME=value strings one after the other, and one more NUL.
std::vector<char> environmentWith(const std::string& appData) {
    std::vector<char> block;
    const char* const strings = GetEnvironmentStringsA();
    for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
        if (_strnicmp(entry, "APPDATA=", 8) == 0) continue;
        block.insert(block.end(), entry, entry + std::strlen(entry) + 1);
    }
    FreeEnvironmentStringsA(const_cast<char*>(strings));
    const std::string own = "APPDATA=" + appData;
    block.insert(block.end(), own.c_str(), own.c_str() + own.size() + 1);
    block.push_back('\0');
    return block;
}

}  // namespace

std::string quoted(const std::string& argument) {
    if (argument.find_first_of(" \t\"") == std::string::npos && !argument.empty()) return argument;
    return "\"" + argument + "\"";
}

RunningProgram::RunningProgram(const std::string& commandLine, const std::string& folder,
                               const std::string& appData) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    std::vector<char> environment;
    if (!appData.empty()) environment = environmentWith(appData);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0,
                        environment.empty() ? nullptr : environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    processId_ = info.dwProcessId;
    WaitForInputIdle(process_, kWaitMs);
}

RunningProgram::~RunningProgram() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, kWaitMs);
    }
    CloseHandle(process_);
}

HWND RunningProgram::waitForWindow(const std::string& caption, DWORD timeoutMs) const {
    return waitForTopLevel(processId_, caption, timeoutMs);
}

std::optional<DWORD> RunningProgram::waitForExit(DWORD timeoutMs) const {
    if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return {};
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

std::optional<std::string> RunningProgram::answerMessageBox(DWORD timeoutMs) const {
    return answerMessageBoxWith(IDOK, timeoutMs);
}

std::optional<std::string> RunningProgram::answerMessageBoxWith(int button, DWORD timeoutMs) const {
    HWND box = waitForWindow(kMessageCaption, timeoutMs);
    if (!box) return {};
    // The text may be set a moment after the window shows.
    std::string text;
    waitUntil([&] { return !(text = messageBoxText(box)).empty(); }, 2000);
    if (!pressAndWaitForClose(box, button)) return {};
    return text;
}

bool pressAndWaitForClose(HWND dialog, int buttonId) {
    click(dialog, buttonId);
    return waitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

FileDialog FileDialog::waitFor(const RunningProgram& program, const std::string& caption) {
    return FileDialog(program.waitForWindow(caption));
}

HWND FileDialog::nameField() const {
    // The explorer-style dialog names the file in combo box cmb13; older layouts in edt1.
    if (HWND combo = GetDlgItem(window_, cmb13)) {
        if (HWND edit = firstChildOfClass(combo, "Edit")) return edit;
        return combo;
    }
    if (HWND edit = GetDlgItem(window_, edt1)) return edit;
    return firstChildOfClass(window_, "Edit");
}

bool FileDialog::confirmReplace(DWORD processId) const {
    const std::string caption = windowText(window_);
    HWND question = nullptr;
    waitUntil([&] {
        for (HWND window : topLevelWindowsOf(processId)) {
            if (window != window_ && IsWindowVisible(window) && className(window) == "#32770" &&
                windowText(window) == caption) {
                question = window;
            }
        }
        return question != nullptr;
    });
    return question != nullptr && pressAndWaitForClose(question, IDYES);
}

std::string FileDialog::fileName() const {
    return windowText(nameField());
}

void FileDialog::choose(const std::string& path) const {
    sendTo(nameField(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    click(window_, IDOK);
}

void FileDialog::cancel() const {
    click(window_, IDCANCEL);
}

bool FileDialog::waitUntilClosed(DWORD timeoutMs) const {
    return waitUntil([&] { return !IsWindow(window_) || !IsWindowVisible(window_); }, timeoutMs);
}

}  // namespace morvane::wine
