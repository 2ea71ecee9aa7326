// The plan of a large grid is made off the dialog's thread: during a fit of 999 x 999 cells
// the dialog answers at once and its progress bar moves; Escape stops the fit and leaves the
// window open with its settings.
#include <windows.h>

#include <chrono>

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

}  // namespace
}  // namespace morvane::wine
