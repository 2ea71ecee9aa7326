// The fixture of every dialog test: a scratch folder, a freshly started morvane.exe
// and its main dialog; and the steps a user takes that several tests share. The
// program keeps its settings in a folder of the scratch folder's, empty at the start
// of every test, so that no test sees another's. The program is killed (if still
// running) before the scratch folder is removed.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RunningProgram.h"
#include "TestFiles.h"

namespace morvane::wine {

// Posts WM_DROPFILES to `dialog` as the shell does when `paths` are dropped on it.
void dropFiles(const RunningProgram& program, HWND dialog, const std::vector<std::string>& paths);

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    const RunningProgram& program() const { return *program_; }
    // What the program's %APPDATA% names, and the file it keeps its settings in there.
    std::string appData() const { return scratch_->file("appdata"); }
    std::string settingsFile() const { return appData() + "\\Morvane\\settings.txt"; }

    // Starts the program (again: the one running is killed first, keeping nothing).
    void startProgram();
    // "Close", as a user ends a run: the program keeps its settings and exits.
    void closeProgram();
    HWND dialog() const { return dialog_; }
    const ScratchFolder& scratch() const { return *scratch_; }

    // Writes `bytes` into the scratch folder and returns the file's full path.
    std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string writeGoodImage(const std::string& name = "hills.tga") const;

    // "&Browse...": waits for the open dialog, which it hands back open.
    FileDialog openBrowseDialog() const;
    // "&Browse..." and choosing `path` in the open dialog.
    void browseTo(const std::string& path) const;
    // "Generate" up to its save dialog, handed back open.
    FileDialog openSaveDialog() const;
    // "Generate" through the save dialog to `path`, waiting for the whole file.
    void generateTo(const std::string& path) const;
    // Answers the RAW layout dialog that a .r16 file brings: OK, big-endian or not.
    void answerRawLayout(bool bigEndian) const;
    // "Preview", then waits until the pane has been painted.
    void previewAndWait() const;

    void settle() const;
    int progressPosition() const;
    void expectNoMessageBox() const;

  private:
    std::unique_ptr<ScratchFolder> scratch_;
    std::unique_ptr<RunningProgram> program_;
    HWND dialog_ = nullptr;
};

}  // namespace morvane::wine
