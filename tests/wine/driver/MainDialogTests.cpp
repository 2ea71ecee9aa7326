// The main dialog as it opens and as it ends.
#include <windows.h>

#include <commctrl.h>

#include "DialogTest.h"
#include "Screenshot.h"
#include "resource.h"

namespace morvane::wine {
namespace {

using MainDialog = DialogTest;

// What one number field should show when the dialog opens. The edit's text and the up-down's
// position are kept apart because the test asks two different windows for them; the label only
// names the row in a failure message.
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

// The order counts as well as the names: the whole list is compared with the combo box's items,
// and the first entry is the one expected to be selected.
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
        // The message packs both limits into 32 bits, the upper limit in the low word and the
        // lower limit in the high word. Each word must go through short to get its sign back: Z
        // hi's range of -999 to 999 arrives as 0xFC1903E7, and 0xFC19 read as unsigned would be
        // 64537.
        const auto range = static_cast<DWORD>(sendTo(upDown, UDM_GETRANGE));
        EXPECT_EQ(static_cast<short>(HIWORD(range)), field.low);
        EXPECT_EQ(static_cast<short>(LOWORD(range)), field.high);
        // The high word of this answer is an error flag, so only the low word is the position; Z
        // low's -64 arrives there as 0xFFC0.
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
    // With nothing selected the answer would be CB_ERR, which is -1, so 0 really means the first
    // item.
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
    // Equal margins are not enough: a window larger than the screen could have the same negative
    // margin on both sides and pass the checks above.
    EXPECT_GT(frame.left, 0);
    EXPECT_GT(frame.top, 0);
}

TEST_F(MainDialog, PreviewPaneStartsWhite) {
    settle();
    Sleep(200);  // let the first paint happen
    const Picture pane = captureClient(GetDlgItem(dialog(), IDC_PREVIEW_PANE));
    // Guards the loop below, which skips two pixels at each edge: a pane of four pixels or fewer
    // either way would have none to count, and the test would pass without looking at anything.
    ASSERT_GT(pane.width, 10);
    ASSERT_GT(pane.height, 10);
    int notWhite = 0;
    for (int y = 2; y < pane.height - 2; ++y)
        for (int x = 2; x < pane.width - 2; ++x) notWhite += pane.pixel(x, y) != 0xFFFFFF;
    EXPECT_EQ(notWhite, 0) << "pixels of the pane (inside its border) that are not white";
}

struct TemplateControl {
    int id;
    const char* windowClass;
    const char* text;         // null for the edits and the combo box, whose text is their value
    int x, y, width, height;  // dialog units
    bool tabStop;
};

// The seed's 39 controls, in template order, which is their tab and stacking order.
const TemplateControl kSeedControls[] = {
    {-1, "Button", "Map Parameter", 4, 4, 88, 92, false},
    {-1, "Static", "&Fields X:", 12, 18, 28, 8, false},
    {1004, "Edit", nullptr, 48, 17, 28, 14, true},
    {1012, "msctls_updown32", "Spin1", 76, 16, 10, 14, false},
    {-1, "Static", "F&ields Y:", 12, 38, 28, 8, false},
    {1005, "Edit", nullptr, 48, 37, 28, 14, true},
    {1013, "msctls_updown32", "Spin1", 76, 36, 11, 14, false},
    {-1, "Static", "&Z hi:", 12, 58, 15, 8, false},
    {1007, "Edit", nullptr, 48, 57, 28, 14, true},
    {1014, "msctls_updown32", "Spin1", 76, 56, 11, 14, false},
    {-1, "Static", "Z &low:", 12, 78, 20, 8, false},
    {1006, "Edit", nullptr, 48, 77, 28, 14, true},
    {1015, "msctls_updown32", "Spin1", 76, 76, 11, 14, false},
    {-1, "Button", "Field Parameter", 96, 4, 92, 92, false},
    {-1, "Static", "Units &X:", 104, 18, 26, 8, false},
    {1000, "Edit", nullptr, 140, 16, 28, 14, true},
    {1016, "msctls_updown32", "Spin2", 168, 16, 10, 14, false},
    {-1, "Static", "Units &Y:", 104, 38, 26, 8, false},
    {1001, "Edit", nullptr, 140, 36, 28, 14, true},
    {1017, "msctls_updown32", "Spin3", 168, 36, 10, 14, false},
    {-1, "Static", "Units &Z:", 104, 58, 26, 8, false},
    {1002, "Edit", nullptr, 140, 56, 28, 14, true},
    {1018, "msctls_updown32", "Spin4", 168, 56, 10, 14, false},
    {-1, "Button", "&Heightfield", 4, 100, 184, 48, false},
    {1003, "Edit", nullptr, 8, 112, 128, 14, true},
    {3, "Button", "&Browse...", 140, 112, 44, 14, true},
    {1010, "Button", "interpolate image", 8, 132, 76, 10, true},
    {-1, "Button", "&Texture", 4, 152, 184, 32, false},
    {1019, "ComboBox", nullptr, 8, 164, 176, 48, true},
    {-1, "Button", "Preview", 192, 4, 208, 180, false},
    {1024, "Button", "Wireframe", 196, 16, 48, 10, false},
    {1025, "Button", "Hidden (Triangle)", 254, 16, 70, 10, false},
    {1026, "Button", "Hidden (Quad)", 332, 16, 62, 10, false},
    {1020, "Static", "", 196, 28, 200, 152, false},
    {1023, "msctls_progress32", "Progress1", 4, 188, 396, 8, false},
    {1022, "Button", "Preview", 196, 202, 48, 14, true},
    {1, "Button", "Generate", 248, 202, 48, 14, true},
    {4, "Button", "About", 300, 202, 48, 14, true},
    {2, "Button", "Close", 352, 202, 48, 14, true},
};

// Walks the dialog's direct children from the top of the stacking order down. Windows nested
// inside a control, such as a combo box's own edit field, are not visited, so they cannot shift
// the indexes that are matched with the table.
std::vector<HWND> childrenInTemplateOrder(HWND dialog) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Dialog units become pixels as the platform maps them: units times the base unit, over 4
// across and 8 down. The base units are those that make the dialog's own client area.
TEST_F(MainDialog, KeepsTheSeedsControlsFirstAndWhereTheyWere) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(dialog(), &client));
    // Recovers the base units from the client size by undoing the scaling, with half the divisor
    // added to round to nearest. A client area of 606 x 527 pixels gives (2424 + 202) / 404 = 6
    // across and (4216 + 162) / 324 = 13 down.
    const int baseX = (client.right * 4 + 404 / 2) / 404;
    const int baseY = (client.bottom * 8 + 324 / 2) / 324;
    // Scaling back must give the exact client size. Otherwise the dialog is not 404 x 324 units,
    // and every position worked out below from these base units would be meaningless.
    ASSERT_EQ(client.right, MulDiv(404, baseX, 4));
    ASSERT_EQ(client.bottom, MulDiv(324, baseY, 8));
    const std::vector<HWND> children = childrenInTemplateOrder(dialog());
    // Strictly greater, because the last check of this test reads the child just after the seed's
    // controls.
    ASSERT_GT(children.size(), std::size(kSeedControls));
    for (std::size_t i = 0; i < std::size(kSeedControls); ++i) {
        const TemplateControl& seed = kSeedControls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1));
        HWND child = children[i];
        // A template stores -1 as the 16-bit value 0xFFFF; narrowing to short makes it compare
        // equal to -1 whether or not the platform extended the sign.
        EXPECT_EQ(short(GetDlgCtrlID(child)), seed.id);
        EXPECT_EQ(className(child), seed.windowClass);
        if (seed.text) {
            EXPECT_EQ(windowText(child), seed.text);
        }
        RECT frame{};
        GetWindowRect(child, &frame);
        // Turns screen coordinates into the dialog's client coordinates, which the template's
        // positions are measured in. The count of 2 treats the rectangle as its two corner points.
        MapWindowPoints(nullptr, dialog(), reinterpret_cast<POINT*>(&frame), 2);
        // MulDiv rounds to nearest where plain division would cut off: with base units of 6 and
        // 13, the edit at 48, 17 belongs at pixel 72, 28, since 17 * 13 / 8 is 27.6.
        EXPECT_EQ(frame.left, MulDiv(seed.x, baseX, 4));
        EXPECT_EQ(frame.top, MulDiv(seed.y, baseY, 8));
        // An up-down takes the platform's width; a drop-down combo box is as tall as its
        // edit field.
        if (className(child) != "msctls_updown32") {
            EXPECT_EQ(frame.right - frame.left, MulDiv(seed.width, baseX, 4));
        }
        if (seed.id != 1019) {
            EXPECT_EQ(frame.bottom - frame.top, MulDiv(seed.height, baseY, 8));
        }
        // The platform gives the checked radio button the tab stop.
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        // The class has to be checked too, because the low style bits mean something else for
        // other classes: an edit or a static could match the radio button's value by chance and
        // escape the tab stop check.
        if ((style & BS_TYPEMASK) != BS_AUTORADIOBUTTON || className(child) != "Button") {
            EXPECT_EQ((style & WS_TABSTOP) != 0, seed.tabStop);
        }
    }
    // The later controls open a group of their own: the seed's radio buttons stay a group.
    EXPECT_NE(GetWindowLongA(children[std::size(kSeedControls)], GWL_STYLE) & WS_GROUP, 0);
}

// Every way a user ends a run ends the program, with exit code 0: a fresh run for each.
TEST_F(MainDialog, EveryWayOfClosingEndsTheProgramWithExitCodeZero) {
    const struct {
        const char* way;
        void (*close)(HWND dialog);
    } ways[] = {
        {"the Close button", [](HWND dialog) { click(dialog, IDC_CLOSE); }},
        {"Escape", [](HWND dialog) { pressKey(focusOf(dialog), VK_ESCAPE); }},
        {"the caption's close box",
         [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // The first way uses the program already running for the test; each later one needs a new
        // run, since the way before it ended the last. Comparing addresses works only because the
        // loop takes its elements by reference; a copy would never match.
        if (&way != &ways[0]) {
            startProgram();
            // A fatal failure inside a called function returns from that function alone, so the
            // test has to stop itself here.
            if (HasFatalFailure()) return;
        }
        way.close(dialog());
        const auto code = program().waitForExit();
        EXPECT_TRUE(code.has_value()) << "the program is still running";
        // The value is empty when the program did not end in time, and must not be dereferenced
        // then; the check above has already recorded that failure.
        if (code) {
            EXPECT_EQ(*code, 0u);
        }
        EXPECT_FALSE(IsWindow(dialog()));
    }
}

}  // namespace
}  // namespace morvane::wine
