// Pictures for a person to look at: the main dialog with a terrain in its preview,
// and the About box. Each test also checks what a picture can tell on its own.
#include "ControlIds.h"
#include "DialogTest.h"
#include "Screenshot.h"

namespace morvane::wine {
namespace {

using Screenshots = DialogTest;

std::string savedAs(const Picture& picture, const std::string& name) {
    const std::string folder = screenshotFolder();
    makeFolders(folder);
    const std::string path = folder + "\\" + name;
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
