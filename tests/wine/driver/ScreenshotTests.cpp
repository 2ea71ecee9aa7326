// Pictures for a person to look at: the main dialog with a terrain in its preview, the
// level options with a large PNG, and the About box. Every preview they show is also held
// to the portable core's raster picture of the same settings, with the preview pane's
// comparison (compareAndKeep), which keeps the pane and the map of its differing pixels
// beside the screenshots.
#include <string>
#include <vector>

#include "DialogTest.h"
#include "PreviewPictures.h"
#include "Screenshot.h"
#include "resource.h"

namespace morvane::wine {
namespace {

std::string savedAs(const Picture& picture, const std::string& name) {
    const std::string path = screenshotPath(name);
    EXPECT_TRUE(savePng(picture, path)) << "could not save " << path;
    return path;
}

void letItPaint(HWND dialog) {
    settle(dialog, IDC_FIELDS_X);
    Sleep(500);
}

class Screenshots : public DialogTest {
  protected:
    Picture pane() const { return capturePaneWhenStill(GetDlgItem(dialog(), IDC_PREVIEW_PANE)); }

    // The pane is the core's raster picture of `image` under the dialog's present values.
    void expectThePaneIsTheCoresPicture(const HeightfieldImage& image,
                                        const std::string& name) const {
        const Picture shown = pane();
        const RasterSurface core =
            drawOnRaster(DialogValues(dialog()), image, shown.width, shown.height);
        EXPECT_EQ(compareAndKeep(shown, pictureOf(core), name), 0) << "see " << name << "-diff.png";
    }

    // The pane is the picture morvane-cli's --preview draws on the core's raster surface
    // for `image` with `options`, at the pane's size: for the level options, whose plan
    // (simplified, game-ready) the seed's controls alone do not give.
    void expectThePaneIsTheCommandLinesPicture(const std::string& image, const std::string& options,
                                               const std::string& name) const {
        const Picture shown = pane();
        const std::string picture = scratch().file(name + "-cli.png");
        const std::string command = quoted(commandLinePath()) + " " + quoted(image) +
                                    " --preview " + quoted(picture) + " --preview-size " +
                                    std::to_string(shown.width) + "x" +
                                    std::to_string(shown.height) + " " + options;
        ASSERT_EQ(runToEnd(command, scratch().path()), 0) << command;
        EXPECT_EQ(compareAndKeep(shown, loadPng(picture), name), 0)
            << "see " << name << "-diff.png; the picture of " << command;
    }
};

TEST_F(Screenshots, MainDialogWithAPreview) {
    const std::vector<std::uint8_t> hills = hillsImage(64, 64);
    browseTo(writeFile("hills.tga", hills));
    click(dialog(), IDC_PREVIEW_BUTTON);
    letItPaint(dialog());
    RecordProperty("screenshot", savedAs(captureWindow(dialog()), "main-dialog.png"));
    expectThePaneIsTheCoresPicture(loadWithCore(hills), "main-dialog-pane");
}

// A mode button repaints the pane at once, without "Preview": each mode's picture is
// there as soon as its button is checked, the shaded ones and the wireframe again.
TEST_F(Screenshots, ShadedModesRepaintAtOnce) {
    const std::vector<std::uint8_t> hills = hillsImage(64, 64);
    browseTo(writeFile("hills.tga", hills));
    const HeightfieldImage image = loadWithCore(hills);
    const struct {
        int radioId;
        const char* name;
    } modes[] = {{IDC_MODE_TRIANGLE, "preview-triangle"},
                 {IDC_MODE_QUAD, "preview-quad"},
                 {IDC_MODE_WIREFRAME, "preview-wireframe"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        click(dialog(), mode.radioId);
        letItPaint(dialog());
        ASSERT_TRUE(isChecked(dialog(), mode.radioId));
        expectThePaneIsTheCoresPicture(image, mode.name);
    }
}

// The grown dialog as it opens, and with a terrain tool's 1025 x 1025 PNG at 128 x 128
// cells of 48 units simplified within 8, as the wireframe and as the simplified mesh.
TEST_F(Screenshots, LevelOptionsWithALargePng) {
    letItPaint(dialog());
    EXPECT_EQ(controlText(dialog(), IDC_BUDGET), "Budget: no heightfield loaded");
    RecordProperty("screenshot", savedAs(captureWindow(dialog()), "level-opened.png"));
    const std::string image = writeFile("terrain.png", hillsPng16(1025, 1025));
    browseTo(image);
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
    const std::string options =
        "--fields-x 128 --fields-y 128 --units-x 48 --units-y 48 --max-error 8 --game-ready";
    expectThePaneIsTheCommandLinesPicture(image, options + " --preview-mode wireframe",
                                          "level-png-simplified-pane");
    click(dialog(), IDC_MODE_MESH);
    letItPaint(dialog());
    savedAs(captureWindow(dialog()), "level-png-mesh.png");
    expectThePaneIsTheCommandLinesPicture(image, options + " --preview-mode mesh",
                                          "level-png-mesh-pane");
}

TEST_F(Screenshots, AboutBox) {
    click(dialog(), IDC_ABOUT);
    HWND about = program().waitForWindow(kAboutCaption);
    ASSERT_NE(about, nullptr);
    letItPaint(dialog());
    const Picture picture = captureWindow(about);
    RecordProperty("screenshot", savedAs(picture, "about-box.png"));
    int notWhite = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) notWhite += picture.pixel(x, y) != 0xFFFFFF;
    EXPECT_GT(notWhite, 0) << "the box was captured";
    pressAndWaitForClose(about, IDOK);
}

}  // namespace
}  // namespace morvane::wine
