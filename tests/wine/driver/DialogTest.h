// The fixture of every dialog test: a scratch folder, a freshly started morvane.exe
// and its main dialog; and the steps a user takes that several tests share. The
// program is killed (if still running) before the scratch folder is removed.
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

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    const RunningProgram& program() const { return *program_; }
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

    void settle() const;
    int progressPosition() const;
    void expectNoMessageBox() const;

  private:
    std::unique_ptr<ScratchFolder> scratch_;
    std::unique_ptr<RunningProgram> program_;
    HWND dialog_ = nullptr;
};

}  // namespace morvane::wine
