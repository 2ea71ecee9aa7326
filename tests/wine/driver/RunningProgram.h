// One started program under test: launch, its windows, its modal boxes and file
// dialogs as a user answers them, and its end. The destructor kills what is left,
// so no test leaves a process behind.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "WindowControl.h"

namespace morvane::wine {

inline const char* const kMainCaption = "Morvane Generator";
inline const char* const kMessageCaption = "TARSK Morvane";
inline const char* const kAboutCaption = "Morvane";
inline const char* const kRawLayoutCaption = "RAW Heightfield";

class RunningProgram {
  public:
    // Starts `commandLine` (program path first, quoted as needed) in `folder`; with
    // `appData`, the program's %APPDATA% names that folder instead, where it keeps its
    // settings between runs.
    RunningProgram(const std::string& commandLine, const std::string& folder,
                   const std::string& appData = "");
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return process_ != nullptr; }
    DWORD processId() const { return processId_; }
    HWND waitForWindow(const std::string& caption, DWORD timeoutMs = kWaitMs) const;
    // The exit code, or nothing while it still runs after `timeoutMs`.
    std::optional<DWORD> waitForExit(DWORD timeoutMs = kWaitMs) const;

    // Waits for a message box of the program, reads its text and presses OK; nothing
    // when no box came in time.
    std::optional<std::string> answerMessageBox(DWORD timeoutMs = kWaitMs) const;
    // The same with another of its buttons (IDYES, IDNO).
    std::optional<std::string> answerMessageBoxWith(int button, DWORD timeoutMs = kWaitMs) const;
    bool hasMessageBox() const { return findTopLevel(processId_, kMessageCaption) != nullptr; }

  private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

// Quotes one argument for a Windows command line (paths with blanks).
std::string quoted(const std::string& argument);

// A common file dialog ("Open" or "Save") of the program.
class FileDialog {
  public:
    explicit FileDialog(HWND window) : window_(window) {}
    static FileDialog waitFor(const RunningProgram& program, const std::string& caption);

    bool exists() const { return window_ != nullptr && IsWindow(window_); }
    std::string fileName() const;  // the text of its name field
    // Types `path` into the name field and presses the OK button.
    void choose(const std::string& path) const;
    void cancel() const;
    // Answers "Yes" to its question whether to replace a file that exists, which has its
    // caption; false when none came in time.
    bool confirmReplace(DWORD processId) const;
    // True once the dialog has gone.
    bool waitUntilClosed(DWORD timeoutMs = kWaitMs) const;

  private:
    HWND nameField() const;
    HWND window_;
};

// Presses a dialog's push button and waits until the dialog has gone.
bool pressAndWaitForClose(HWND dialog, int buttonId);

}  // namespace morvane::wine
