// The About box: its version line from the executable's version resource, where it
// is placed, and the ways to end it.
#include "DialogTest.h"
#include "resource.h"

namespace morvane::wine {
namespace {

using AboutBox = DialogTest;

// The dotted file version from the version resource of `path`, or "" without one.
std::string fileVersion(const std::string& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) return "";
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), handle, size, block.data())) return "";
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info)
        return "";
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionLS));
}

HWND openAboutBox(const RunningProgram& program, HWND dialog) {
    click(dialog, IDC_ABOUT);
    return program.waitForWindow(kAboutCaption);
}

void expectBackAtTheMainDialog(const RunningProgram& program, HWND about, HWND dialog) {
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(about); })) << "the About box is still open";
    EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(dialog) != FALSE; }));
    EXPECT_FALSE(program.waitForExit(0).has_value()) << "the program ended with the About box";
}

TEST_F(AboutBox, ShowsTheFileVersionOfTheExecutable) {
    EXPECT_EQ(fileVersion(programPath()), "1.1.0.2");
    HWND about = openAboutBox(program(), dialog());
    ASSERT_NE(about, nullptr) << "\"About\" showed no box \"Morvane\"";
    EXPECT_EQ(controlText(about, IDC_VERSION_LINE), "Version 1.1.0.2");
    EXPECT_EQ(controlText(about, IDC_VERSION_LINE), "Version " + fileVersion(programPath()));
    EXPECT_FALSE(IsWindowEnabled(dialog())) << "the main dialog waits while the box is open";
    ASSERT_TRUE(pressAndWaitForClose(about, IDOK)) << "\"Close\" did not end the box";
    expectBackAtTheMainDialog(program(), about, dialog());
}

TEST_F(AboutBox, EndsOnEscapeAndOpensAgain) {
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        HWND about = openAboutBox(program(), dialog());
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(controlText(about, IDC_VERSION_LINE), "Version 1.1.0.2");
        pressKey(focusOf(about), VK_ESCAPE);
        expectBackAtTheMainDialog(program(), about, dialog());
    }
}

// Centred over the main dialog's client area, one pixel larger than measured.
TEST_F(AboutBox, SitsOverTheMainDialog) {
    HWND about = openAboutBox(program(), dialog());
    ASSERT_NE(about, nullptr);
    RECT main{}, box{};
    GetWindowRect(dialog(), &main);
    GetWindowRect(about, &box);
    POINT corner{((main.right - main.left) - (box.right - box.left - 1)) / 2,
                 ((main.bottom - main.top) - (box.bottom - box.top - 1)) / 2};
    ClientToScreen(dialog(), &corner);
    EXPECT_NEAR(box.left, corner.x, 1);
    EXPECT_NEAR(box.top, corner.y, 1);
    pressAndWaitForClose(about, IDOK);
}

}  // namespace
}  // namespace morvane::wine
