// The main dialog as it opens and as it ends.
#include <windows.h>

#include <commctrl.h>

#include "DialogTest.h"
#include "Screenshot.h"
#include "resource.h"

namespace morvane::wine {
namespace {

using MainDialog = DialogTest;

struct FieldStart {
    int editId;
    const char* label;
    const char* text;
    int low, high, position;  // of its up-down control
    int upDownId;
};

// Fields X and Y show 10: their up-down position replaces the text "8" written first.
const FieldStart kFieldStarts[] = {
    {IDC_UNITS_X, "Units X", "64", 1, 999, 64, IDC_UNITS_X_SPIN},
    {IDC_UNITS_Y, "Units Y", "64", 1, 999, 64, IDC_UNITS_Y_SPIN},
    {IDC_UNITS_Z, "Units Z", "8", 1, 999, 8, IDC_UNITS_Z_SPIN},
    {IDC_FIELDS_X, "Fields X", "10", 2, 999, 10, IDC_FIELDS_X_SPIN},
    {IDC_FIELDS_Y, "Fields Y", "10", 2, 999, 10, IDC_FIELDS_Y_SPIN},
    {IDC_Z_HIGH, "Z hi", "64", -999, 999, 64, IDC_Z_HIGH_SPIN},
    {IDC_Z_LOW, "Z low", "-64", -999, 999, -64, IDC_Z_LOW_SPIN},
};

const char* const kTextures[] = {
    "e1u1/c_met11_2", "e1u1/c_met5_1", "e1u1/doorbot",   "e1u1/flat1_2",  "e1u1/floor3_1",
    "e1u1/florr1_5",  "e1u1/grass1_8", "e1u1/metal1_3",  "e1u1/redfield", "e1u1/rocks16_2",
    "e1u1/rocks19_1", "e1u1/tram01_1", "e1u1/wtroof4_5",
};

TEST_F(MainDialog, OpensWithItsInitialValues) {
    for (const FieldStart& field : kFieldStarts) {
        SCOPED_TRACE(field.label);
        EXPECT_EQ(controlText(dialog(), field.editId), field.text);
        HWND upDown = GetDlgItem(dialog(), field.upDownId);
        const auto range = static_cast<DWORD>(sendTo(upDown, UDM_GETRANGE));
        EXPECT_EQ(static_cast<short>(HIWORD(range)), field.low);
        EXPECT_EQ(static_cast<short>(LOWORD(range)), field.high);
        EXPECT_EQ(static_cast<short>(LOWORD(sendTo(upDown, UDM_GETPOS))), field.position);
    }
    EXPECT_TRUE(isChecked(dialog(), IDC_INTERPOLATE)) << "\"interpolate image\" starts checked";
    EXPECT_TRUE(isChecked(dialog(), IDC_MODE_WIREFRAME)) << "\"Wireframe\" starts selected";
    EXPECT_FALSE(isChecked(dialog(), IDC_MODE_TRIANGLE));
    EXPECT_FALSE(isChecked(dialog(), IDC_MODE_QUAD));
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), "");
    EXPECT_EQ(progressPosition(), 0);
}

TEST_F(MainDialog, OffersTheThirteenTexturesWithTheFirstSelected) {
    HWND combo = GetDlgItem(dialog(), IDC_TEXTURE);
    EXPECT_EQ(comboItems(combo),
              std::vector<std::string>(std::begin(kTextures), std::end(kTextures)));
    EXPECT_EQ(sendTo(combo, CB_GETCURSEL), 0);
    EXPECT_EQ(windowText(combo), "e1u1/c_met11_2");
}

TEST_F(MainDialog, OpensCentredOnTheScreen) {
    RECT frame{};
    ASSERT_TRUE(GetWindowRect(dialog(), &frame));
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Centring leaves the window one pixel larger than it was measured, hence "within 2".
    EXPECT_NEAR(frame.left, screenWidth - frame.right, 2) << "left and right margins";
    EXPECT_NEAR(frame.top, screenHeight - frame.bottom, 2) << "top and bottom margins";
    EXPECT_GT(frame.left, 0);
    EXPECT_GT(frame.top, 0);
}

TEST_F(MainDialog, PreviewPaneStartsWhite) {
    settle();
    Sleep(200);  // let the first paint happen
    const Picture pane = captureClient(GetDlgItem(dialog(), IDC_PREVIEW_PANE));
    ASSERT_GT(pane.width, 10);
    ASSERT_GT(pane.height, 10);
    int notWhite = 0;
    for (int y = 2; y < pane.height - 2; ++y)
        for (int x = 2; x < pane.width - 2; ++x) notWhite += pane.pixel(x, y) != 0xFFFFFF;
    EXPECT_EQ(notWhite, 0) << "pixels of the pane (inside its border) that are not white";
}

void expectEndsWithExitCodeZero(const RunningProgram& program, HWND dialog) {
    const auto code = program.waitForExit();
    ASSERT_TRUE(code.has_value()) << "the program is still running";
    EXPECT_EQ(*code, 0u);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(MainDialog, CloseEndsTheProgramWithExitCodeZero) {
    click(dialog(), IDC_CLOSE);
    expectEndsWithExitCodeZero(program(), dialog());
}

TEST_F(MainDialog, EscapeEndsTheProgramWithExitCodeZero) {
    pressKey(focusOf(dialog()), VK_ESCAPE);
    expectEndsWithExitCodeZero(program(), dialog());
}

TEST_F(MainDialog, CaptionCloseEndsTheProgramWithExitCodeZero) {
    PostMessageA(dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
    expectEndsWithExitCodeZero(program(), dialog());
}

}  // namespace
}  // namespace morvane::wine
