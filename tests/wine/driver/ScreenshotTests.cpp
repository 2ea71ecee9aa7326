// Pictures for a person to look at: the main dialog with a terrain in its preview,
// and the About box. Each test also checks what a picture can tell on its own.
#include "DialogTest.h"
#include "Screenshot.h"
#include "resource.h"

namespace morvane::wine {
namespace {

using Screenshots = DialogTest;

std::string savedAs(const Picture& picture, const std::string& name) {
    const std::string path = screenshotPath(name);
    EXPECT_TRUE(savePng(picture, path)) << "could not save " << path;
    return path;
}

int countNotWhite(const Picture& picture, int margin) {
    int count = 0;
    for (int y = margin; y < picture.height - margin; ++y)
        for (int x = margin; x < picture.width - margin; ++x)
            count += picture.pixel(x, y) != 0xFFFFFF;
    return count;
}

void letItPaint(HWND dialog) {
    settle(dialog, IDC_FIELDS_X);
    Sleep(500);
}

TEST_F(Screenshots, MainDialogWithAPreview) {
    browseTo(writeFile("hills.tga", hillsImage(64, 64)));
    click(dialog(), IDC_PREVIEW_BUTTON);
    letItPaint(dialog());
    const Picture window = captureWindow(dialog());
    RecordProperty("screenshot", savedAs(window, "main-dialog.png"));
    const Picture pane = captureClient(GetDlgItem(dialog(), IDC_PREVIEW_PANE));
    EXPECT_GT(countNotWhite(pane, 2), 200) << "after \"Preview\" the pane shows the terrain";
}

struct ShadedMode {
    int radioId;
    const char* file;
};

// Flat-shaded fills are yellows (no blue); outlines are grey 128, 128, 128.
int countYellow(const Picture& picture) {
    int count = 0;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        count += picture.rgb[i] > 40 && picture.rgb[i + 1] > 40 && picture.rgb[i + 2] == 0;
    return count;
}

int countOutlineGrey(const Picture& picture) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) count += picture.pixel(x, y) == 0x808080;
    return count;
}

// A mode button repaints the pane at once, without "Preview".
TEST_F(Screenshots, ShadedModesRepaintAtOnce) {
    browseTo(writeFile("hills.tga", hillsImage(64, 64)));
    const ShadedMode modes[] = {{IDC_MODE_TRIANGLE, "preview-triangle.png"},
                                {IDC_MODE_QUAD, "preview-quad.png"}};
    for (const ShadedMode& mode : modes) {
        SCOPED_TRACE(mode.file);
        click(dialog(), mode.radioId);
        letItPaint(dialog());
        ASSERT_TRUE(isChecked(dialog(), mode.radioId));
        const Picture pane = captureClient(GetDlgItem(dialog(), IDC_PREVIEW_PANE));
        savedAs(pane, mode.file);
        EXPECT_GT(countYellow(pane), 200) << "shaded polygons are yellow";
        EXPECT_GT(countOutlineGrey(pane), 50) << "and outlined in grey";
    }
    click(dialog(), IDC_MODE_WIREFRAME);
    letItPaint(dialog());
    const Picture wireframe = captureClient(GetDlgItem(dialog(), IDC_PREVIEW_PANE));
    EXPECT_EQ(countYellow(wireframe), 0) << "the wireframe has no fills";
    EXPECT_GT(countNotWhite(wireframe, 2), 200);
}

// The grown dialog as it opens, and with a terrain tool's 1025 x 1025 PNG at 128 x 128
// cells of 48 units simplified within 8, as the wireframe and as the simplified mesh.
TEST_F(Screenshots, LevelOptionsWithALargePng) {
    letItPaint(dialog());
    EXPECT_EQ(controlText(dialog(), IDC_BUDGET), "Budget: no heightfield loaded");
    RecordProperty("screenshot", savedAs(captureWindow(dialog()), "level-opened.png"));
    browseTo(writeFile("terrain.png", hillsPng16(1025, 1025)));
    setControlText(dialog(), IDC_FIELDS_X, "128");
    setControlText(dialog(), IDC_FIELDS_Y, "128");
    setControlText(dialog(), IDC_UNITS_X, "48");
    setControlText(dialog(), IDC_UNITS_Y, "48");
    setControlText(dialog(), IDC_MAX_ERROR, "8");
    click(dialog(), IDC_GAME_READY);
    click(dialog(), IDC_PREVIEW_BUTTON);
    letItPaint(dialog());
    EXPECT_EQ(controlText(dialog(), IDC_IMAGE_READ), "1025 x 1025, 16-bit PNG");
    const std::string budget = controlText(dialog(), IDC_BUDGET);
    EXPECT_NE(budget.find("; all within the limits"), std::string::npos) << budget;
    savedAs(captureWindow(dialog()), "level-png-simplified.png");
    click(dialog(), IDC_MODE_MESH);
    letItPaint(dialog());
    savedAs(captureWindow(dialog()), "level-png-mesh.png");
    EXPECT_GT(countNotWhite(captureClient(GetDlgItem(dialog(), IDC_PREVIEW_PANE)), 2), 200);
}

TEST_F(Screenshots, AboutBox) {
    click(dialog(), IDC_ABOUT);
    HWND about = program().waitForWindow(kAboutCaption);
    ASSERT_NE(about, nullptr);
    letItPaint(dialog());
    const Picture picture = captureWindow(about);
    RecordProperty("screenshot", savedAs(picture, "about-box.png"));
    EXPECT_GT(countNotWhite(picture, 0), 0);
    pressAndWaitForClose(about, IDOK);
}

}  // namespace
}  // namespace morvane::wine
