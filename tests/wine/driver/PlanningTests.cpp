// The plan of a large grid is made off the dialog's thread: during a fit of 999 x 999 cells
// the dialog answers at once and its progress bar moves; Escape stops the fit and leaves the
// window open with its settings.
#include <windows.h>

#include <chrono>
#include <functional>
#include <vector>

#include "DialogTest.h"
#include "Screenshot.h"
#include "resource.h"

namespace morvane::wine {
namespace {

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// How long the dialog takes to answer WM_NULL, in seconds; past the time-out, the time-out.
double answerTime(HWND dialog) {
    const auto start = std::chrono::steady_clock::now();
    DWORD_PTR result = 0;
    SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class Planning : public DialogTest {
  protected:
    std::string budget() const { return controlText(dialog(), IDC_BUDGET); }
    bool fitting() const { return startsWith(budget(), "Budget: fitting to the limits"); }

    // The large fit of 999 x 999 cells, under way; Defaults' Fields X is kept.
    void startLargeFit() {
        browseTo(writeFile("large.tga", hillsImage(1000, 1000)));
        click(dialog(), IDC_DEFAULTS);
        settle();
        defaultFieldsX = controlText(dialog(), IDC_FIELDS_X);
        for (const int id : {IDC_FIELDS_X, IDC_FIELDS_Y}) setControlText(dialog(), id, "999");
        for (const int id : {IDC_UNITS_X, IDC_UNITS_Y}) setControlText(dialog(), id, "4");
        click(dialog(), IDC_GAME_READY);
        click(dialog(), IDC_FIT);
        ASSERT_TRUE(waitUntil([&] { return fitting(); })) << budget();
    }

    void closeBox() const { PostMessageA(dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }

    std::string defaultFieldsX;
};

TEST_F(Planning, TheDialogAnswersDuringALargeFitAndEscapeStopsIt) {
    browseTo(writeFile("large.tga", hillsImage(1000, 1000)));
    click(dialog(), IDC_DEFAULTS);
    settle();
    for (const int id : {IDC_FIELDS_X, IDC_FIELDS_Y}) setControlText(dialog(), id, "999");
    for (const int id : {IDC_UNITS_X, IDC_UNITS_Y}) setControlText(dialog(), id, "4");
    click(dialog(), IDC_GAME_READY);
    click(dialog(), IDC_FIT);
    ASSERT_TRUE(waitUntil([&] { return fitting(); })) << budget();

    double slowest = 0;
    int moves = 0;  // the bar's changes of position
    int position = progressPosition();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fitting() && moves < 2 && std::chrono::steady_clock::now() < end) {
        slowest = std::max(slowest, answerTime(dialog()));
        const int now = progressPosition();
        if (now != position) ++moves;
        position = now;
        Sleep(20);
    }
    std::printf("slowest answer during the fit: %.3f s, bar at %d%%\n", slowest, position);
    EXPECT_LT(slowest, 0.2);
    ASSERT_TRUE(fitting()) << "the fit ended before it was stopped: " << budget();
    EXPECT_GE(moves, 2) << "the progress bar did not move";
    EXPECT_TRUE(savePng(captureWindow(dialog()), screenshotPath("planning-fit-under-way.png")));

    pressKey(focusOf(dialog()), VK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return startsWith(budget(), "Budget: the plan was stopped"); }))
        << budget();
    settle();
    EXPECT_TRUE(IsWindowVisible(dialog()));
    EXPECT_FALSE(program().waitForExit(500).has_value()) << "Escape ended the program";
    EXPECT_EQ(controlText(dialog(), IDC_FIELDS_X), "999");
    EXPECT_EQ(controlText(dialog(), IDC_UNITS_Y), "4");
    EXPECT_TRUE(isChecked(dialog(), IDC_FIT));
    EXPECT_EQ(controlText(dialog(), IDC_FIT_FOUND), "");
    EXPECT_EQ(progressPosition(), 0);
    EXPECT_TRUE(savePng(captureWindow(dialog()), screenshotPath("planning-fit-stopped.png")));
}

// What a hostile user does while the large fit runs. Every time the program answers, has not
// closed (no close was asked for once nothing ran), shows what the user left in the
// controls, and wrote nothing beside the files the test made.
struct HostileCase {
    const char* name;
    const char* fieldsX;  // null: Defaults' own
    const char* image;    // the file the path shows at the end
    std::function<void()> act;
};

TEST_F(Planning, HostileInputDuringALargeFitLeavesTheProgramAnsweringAndNothingWritten) {
    const std::string other = writeFile("other.tga", hillsImage(1000, 1000));
    const std::string deep = writeFile("deep.tga", withPixelDepth(hillsImage(16, 16), 24));
    const std::vector<HostileCase> cases = {
        {"Escape twice", "999", "large.tga",
         [&] {
             pressKey(focusOf(dialog()), VK_ESCAPE);
             pressKey(focusOf(dialog()), VK_ESCAPE);
         }},
        {"the close box twice", "999", "large.tga",
         [&] {
             closeBox();
             closeBox();
         }},
        {"Fields X changed, then Preview", "500", "large.tga",
         [&] {
             setControlText(dialog(), IDC_FIELDS_X, "500");
             click(dialog(), IDC_PREVIEW_BUTTON);
         }},
        {"Fit off and on", "999", "large.tga",
         [&] {
             click(dialog(), IDC_FIT);
             click(dialog(), IDC_FIT);
         }},
        {"Defaults", nullptr, "large.tga", [&] { click(dialog(), IDC_DEFAULTS); }},
        {"another image dropped", "999", "other.tga",
         [&] { dropFiles(program(), dialog(), {other}); }},
        // The load's messages are modal: the pane repaints under them, as when uncovered.
        {"a 24-bit image dropped, the pane repainted under its message", "999", "deep.tga",
         [&] {
             dropFiles(program(), dialog(), {deep});
             ASSERT_NE(program().waitForWindow(kMessageCaption), nullptr);
             InvalidateRect(GetDlgItem(dialog(), IDC_PREVIEW_PANE), nullptr, TRUE);
             settle();
             EXPECT_EQ(budget(), "Budget: no heightfield loaded")
                 << "a plan reads the image being loaded";
             for (int box = 0; box < 2; ++box)
                 EXPECT_TRUE(program().answerMessageBox().has_value());
         }},
        {"Generate, then Escape in the save dialog", "999", "large.tga",
         [&] {
             click(dialog(), IDC_GENERATE);
             const FileDialog save = FileDialog::waitFor(program(), "Save");
             ASSERT_TRUE(save.exists()) << "Generate did not get past its plan";
             save.cancel();
             ASSERT_TRUE(save.waitUntilClosed());
         }},
        // Generate makes the map of what it was pressed with, once that is planned.
        {"Generate, then Fields X past the image and Preview while it waits", "5000", "large.tga",
         [&] {
             click(dialog(), IDC_GENERATE);
             settle();
             setControlText(dialog(), IDC_FIELDS_X, "5000");
             click(dialog(), IDC_PREVIEW_BUTTON);
             const FileDialog save = FileDialog::waitFor(program(), "Save");
             ASSERT_TRUE(save.exists()) << "Generate gave up its plan";
             save.cancel();
             ASSERT_TRUE(save.waitUntilClosed());
         }},
        {"the close box while Generate waits", "999", "large.tga",
         [&] {
             click(dialog(), IDC_GENERATE);
             settle();
             closeBox();
         }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        startLargeFit();
        const std::vector<std::string> before = filesIn(scratch().path());
        c.act();
        settle();
        EXPECT_LT(answerTime(dialog()), 0.5) << "the dialog does not answer";
        EXPECT_FALSE(program().waitForExit(300).has_value()) << "the program ended";
        EXPECT_EQ(controlText(dialog(), IDC_FIELDS_X), c.fieldsX ? c.fieldsX : defaultFieldsX);
        EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), scratch().file(c.image));
        EXPECT_EQ(filesIn(scratch().path()), before);
        expectNoMessageBox();
    }
}

}  // namespace
}  // namespace morvane::wine
