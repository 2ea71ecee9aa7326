#include "DialogTest.h"

#include <commctrl.h>
#include <shlobj.h>

#include "resource.h"

namespace morvane::wine {

void DialogTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ =
        std::make_unique<ScratchFolder>(std::string(info->test_suite_name()) + "." + info->name());
    ASSERT_TRUE(fileExists(programPath()))
        << programPath() << " is missing: build target morvane in the Windows build";
    ASSERT_TRUE(makeFolders(appData()));
    startProgram();
}

void DialogTest::startProgram() {
    // The old program must be gone first: the assignment below would build the new one before
    // destroying the old, and two would run at once.
    program_.reset();
    program_ = std::make_unique<RunningProgram>(quoted(programPath()), scratch_->path(), appData());
    ASSERT_TRUE(program_->started()) << "could not start " << programPath();
    dialog_ = program_->waitForWindow(kMainCaption);
    ASSERT_NE(dialog_, nullptr) << "no dialog \"" << kMainCaption << "\" appeared";
}

void DialogTest::closeProgram() {
    click(dialog_, IDC_CLOSE);
    ASSERT_TRUE(program_->waitForExit().has_value()) << "\"Close\" did not end the program";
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
    // openBrowseDialog has already recorded the failure; without a dialog there is nothing to
    // choose in.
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

void DialogTest::generateTo(const std::string& path) const {
    const FileDialog save = openSaveDialog();
    ASSERT_TRUE(save.exists());
    save.choose(path);
    ASSERT_TRUE(save.waitUntilClosed());
    // The file appears under its name only once it is whole.
    ASSERT_TRUE(waitUntil([&] { return fileExists(path); }, 30000)) << path << " was not written";
    settle();
}

void DialogTest::answerRawLayout(bool bigEndian) const {
    HWND layout = program_->waitForWindow(kRawLayoutCaption);
    ASSERT_NE(layout, nullptr) << "no \"" << kRawLayoutCaption << "\" dialog";
    // Little-endian needs no click, as the dialog is expected to open that way. The wait below
    // covers both cases, and keeps OK from being pressed before a click has taken effect.
    if (bigEndian) click(layout, IDC_RAW_BIG_ENDIAN);
    ASSERT_TRUE(waitUntil([&] { return isChecked(layout, IDC_RAW_BIG_ENDIAN) == bigEndian; }));
    ASSERT_TRUE(pressAndWaitForClose(layout, IDOK));
}

void DialogTest::previewAndWait() const {
    click(dialog_, IDC_PREVIEW_BUTTON);
    // The click must be handled before the pane is asked: until then nothing of it waits for
    // paint, and the wait below would end at once.
    settle();
    HWND pane = GetDlgItem(dialog_, IDC_PREVIEW_PANE);
    // The paint has begun once nothing of the pane waits for it, and ended once the
    // dialog answers a message again.
    EXPECT_TRUE(waitUntil([&] { return !GetUpdateRect(pane, nullptr, FALSE); }, 30000));
    EXPECT_TRUE(wine::settle(dialog_, IDC_FIELDS_X));
}

void DialogTest::settle() const {
    // The namespace is spelled out because this method hides the free function of the same name.
    EXPECT_TRUE(wine::settle(dialog_, IDC_FIELDS_X));
}

int DialogTest::progressPosition() const {
    return static_cast<int>(sendTo(GetDlgItem(dialog_, IDC_PROGRESS), PBM_GETPOS));
}

void DialogTest::expectNoMessageBox() const {
    // A box that an earlier click brings may not be up yet; checking without this wait could pass
    // too early.
    settle();
    EXPECT_FALSE(program_->hasMessageBox()) << "unexpected message box";
    if (program_->hasMessageBox()) {
        // Answering the box puts its text into the failure and takes it out of the way of later
        // steps.
        const auto text = program_->answerMessageBox(1000);
        ADD_FAILURE() << "it said: " << text.value_or("?");
    }
}

namespace {

// A DROPFILES block as the shell builds it: the header, then the ANSI paths, each
// NUL-terminated, and one more NUL.
std::vector<char> dropBlock(const std::vector<std::string>& paths) {
    DROPFILES header{};
    header.pFiles = sizeof header;
    header.fWide = FALSE;
    std::vector<char> block(reinterpret_cast<const char*>(&header),
                            reinterpret_cast<const char*>(&header) + sizeof header);
    for (const std::string& path : paths)
        block.insert(block.end(), path.c_str(), path.c_str() + path.size() + 1);
    block.push_back('\0');
    return block;
}

// Posts WM_DROPFILES as the shell does after a drop. A global memory handle of
// this process means nothing in the program's (Wine passes the number unchanged),
// so the block is placed in the program's own memory: a fixed-memory handle is
// the block's address. The block stays until the program ends.
}  // namespace

void dropFiles(const RunningProgram& program, HWND dialog, const std::vector<std::string>& paths) {
    const std::vector<char> block = dropBlock(paths);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, program.processId());
    ASSERT_NE(process, nullptr) << "cannot reach the program's memory";
    void* remote =
        VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE_T written = 0;
    const bool placed = remote &&
                        WriteProcessMemory(process, remote, block.data(), block.size(), &written) &&
                        written == block.size();
    CloseHandle(process);
    ASSERT_TRUE(placed) << "cannot write the drop block into the program";
    ASSERT_TRUE(PostMessageA(dialog, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0));
}

}  // namespace morvane::wine
