#include "DialogTest.h"

#include <commctrl.h>

#include "resource.h"

namespace morvane::wine {

void DialogTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ =
        std::make_unique<ScratchFolder>(std::string(info->test_suite_name()) + "." + info->name());
    ASSERT_TRUE(fileExists(programPath()))
        << programPath() << " is missing: build target morvane in the Windows build";
    program_ = std::make_unique<RunningProgram>(quoted(programPath()), scratch_->path());
    ASSERT_TRUE(program_->started()) << "could not start " << programPath();
    dialog_ = program_->waitForWindow(kMainCaption);
    ASSERT_NE(dialog_, nullptr) << "no dialog \"" << kMainCaption << "\" appeared";
}

void DialogTest::TearDown() {
    program_.reset();
    scratch_.reset();
}

std::string DialogTest::writeFile(const std::string& name,
                                  const std::vector<std::uint8_t>& bytes) const {
    const std::string path = scratch_->file(name);
    EXPECT_TRUE(writeBytes(path, bytes)) << "could not write " << path;
    return path;
}

std::string DialogTest::writeGoodImage(const std::string& name) const {
    return writeFile(name, hillsImage(32, 24));
}

FileDialog DialogTest::openBrowseDialog() const {
    click(dialog_, IDC_BROWSE);
    FileDialog open = FileDialog::waitFor(*program_, "Open");
    EXPECT_TRUE(open.exists()) << "\"&Browse...\" showed no \"Open\" dialog";
    return open;
}

void DialogTest::browseTo(const std::string& path) const {
    const FileDialog open = openBrowseDialog();
    if (!open.exists()) return;
    open.choose(path);
    EXPECT_TRUE(open.waitUntilClosed()) << "the open dialog did not take " << path;
}

FileDialog DialogTest::openSaveDialog() const {
    click(dialog_, IDC_GENERATE);
    FileDialog save = FileDialog::waitFor(*program_, "Save");
    EXPECT_TRUE(save.exists()) << "\"Generate\" showed no \"Save\" dialog";
    return save;
}

void DialogTest::settle() const {
    EXPECT_TRUE(wine::settle(dialog_, IDC_FIELDS_X));
}

int DialogTest::progressPosition() const {
    return static_cast<int>(sendTo(GetDlgItem(dialog_, IDC_PROGRESS), PBM_GETPOS));
}

void DialogTest::expectNoMessageBox() const {
    settle();
    EXPECT_FALSE(program_->hasMessageBox()) << "unexpected message box";
    if (program_->hasMessageBox()) {
        const auto text = program_->answerMessageBox(1000);
        ADD_FAILURE() << "it said: " << text.value_or("?");
    }
}

}  // namespace morvane::wine
