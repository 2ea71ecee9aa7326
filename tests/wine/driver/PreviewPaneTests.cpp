// The preview picture three ways, in three scenes and every mode: the pane as the
// program shows it under Wine, the same settings drawn by Wine's real GDI onto a
// memory bitmap, and the portable core's raster surface, which both must match.
// Same image bytes, same control values, same rectangle; every picture is kept,
// with maps of the differing pixels.
#include "DialogTest.h"
#include "PreviewPictures.h"
#include "Screenshot.h"
#include "TargaWriter.h"
#include "resource.h"

namespace morvane::wine {
namespace {

struct Mode {
    int radioId;
    const char* label;
    const char* slug;
};

struct EditText {
    int id;
    const char* text;
};

// Settings typed into the dialog before the three modes are previewed.
struct Scene {
    const char* slug;
    std::vector<EditText> edits;
    bool interpolate;
};

const Scene kScenes[] = {
    {"defaults", {}, true},
    // Many small polygons with sharp faces: edges at every slope.
    {"dense", {{IDC_FIELDS_X, "40"}, {IDC_FIELDS_Y, "32"}, {IDC_Z_HIGH, "400"}}, false},
    // The height range sets the scale and the low parts run off the pane's bottom.
    {"clipped",
     {{IDC_FIELDS_X, "12"}, {IDC_FIELDS_Y, "10"}, {IDC_Z_LOW, "-999"}, {IDC_Z_HIGH, "999"}},
     true},
};

const Mode kModes[] = {{IDC_MODE_WIREFRAME, "Wireframe", "wireframe"},
                       {IDC_MODE_TRIANGLE, "Hidden (Triangle)", "triangle"},
                       {IDC_MODE_QUAD, "Hidden (Quad)", "quad"}};

// Wine's GDI and the raster surface agree pixel for pixel; the allowance leaves room
// for a GDI that places a few pixels differently where polygon edges meet (a
// misplaced line end or edge rule touches hundreds). More is a fault in a surface or
// in the drawing.
constexpr double kMostDifferingShare = 0.001;

class PreviewPane : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        if (HasFatalFailure()) return;
        browseTo(writeFile("pyramid.tga", imageBytes_));
        pane_ = GetDlgItem(dialog(), IDC_PREVIEW_PANE);
        ASSERT_TRUE(GetClientRect(pane_, &client_));
    }

    // Types each scene into the dialog, previews it in each mode and hands the pane
    // and the core's raster picture of the dialog's values to `check`.
    template <typename Check>
    void forEachSceneAndMode(Check check) const {
        const HeightfieldImage image = loadWithCore(imageBytes_);
        for (const Scene& scene : kScenes) {
            SCOPED_TRACE(scene.slug);
            enter(scene);
            for (const Mode& mode : kModes) {
                SCOPED_TRACE(mode.label);
                preview(mode);
                const DialogValues values(dialog());
                const RasterSurface core =
                    drawOnRaster(values, image, client_.right, client_.bottom);
                const std::string prefix = std::string("pane-") + scene.slug + "-" + mode.slug;
                check(prefix, values, image, core);
            }
        }
    }

    Picture capturePane() const { return capturePaneWhenStill(pane_); }
    const std::vector<std::uint8_t>& imageBytes() const { return imageBytes_; }

    // As when the pane is uncovered: the platform asks for a paint, no command does.
    void repaintAsThePlatformDoes() const {
        ASSERT_TRUE(RedrawWindow(pane_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE));
        settle();
    }

    // The pane shows the core's picture of `image` under the controls' present values.
    void expectPaneShows(const HeightfieldImage& image, const std::string& name) const {
        const RasterSurface core =
            drawOnRaster(DialogValues(dialog()), image, client_.right, client_.bottom);
        EXPECT_EQ(compareAndKeep(capturePane(), pictureOf(core), name), 0)
            << "see " << name << "-diff.png";
    }

  private:
    void enter(const Scene& scene) const {
        for (const EditText& edit : scene.edits) setControlText(dialog(), edit.id, edit.text);
        if (isChecked(dialog(), IDC_INTERPOLATE) != scene.interpolate)
            click(dialog(), IDC_INTERPOLATE);
        settle();
        ASSERT_EQ(isChecked(dialog(), IDC_INTERPOLATE), scene.interpolate);
    }

    void preview(const Mode& mode) const {
        ASSERT_EQ(windowText(GetDlgItem(dialog(), mode.radioId)), mode.label);
        click(dialog(), mode.radioId);
        click(dialog(), IDC_PREVIEW_BUTTON);
        settle();
        ASSERT_TRUE(isChecked(dialog(), mode.radioId));
    }

    const std::vector<std::uint8_t> imageBytes_ = tools::encodeTarga(tools::makePyramid(48, 40));
    HWND pane_ = nullptr;
    RECT client_{};
};

// The pane is the core's raster picture put on the screen: nothing may differ.
TEST_F(PreviewPane, MatchesTheCoresRasterSurfaceInEveryMode) {
    forEachSceneAndMode([&](const std::string& prefix, const ControlValues&,
                            const HeightfieldImage&, const RasterSurface& core) {
        EXPECT_TRUE(writeBytes(screenshotPath(prefix + "-core.png"), encodePng(core)));
        const int differing = compareAndKeep(capturePane(), pictureOf(core), prefix + "-wine");
        RecordProperty(prefix + "-differing-pixels", differing);
        EXPECT_EQ(differing, 0) << "see " << prefix << "-wine-diff.png";
    });
}

// What the pane showed when it drew through GDI, one call per edge or polygon.
TEST_F(PreviewPane, RealGdiDrawsWhatTheRasterSurfaceDrawsInEveryMode) {
    forEachSceneAndMode([&](const std::string& prefix, const ControlValues& values,
                            const HeightfieldImage& image, const RasterSurface& core) {
        const Picture gdi = drawWithGdi(values, image, core.width(), core.height());
        const int differing = compareAndKeep(gdi, pictureOf(core), prefix + "-gdi");
        RecordProperty(prefix + "-gdi-differing-pixels", differing);
        EXPECT_LE(double(differing) / (core.width() * core.height()), kMostDifferingShare)
            << "see " << prefix << "-gdi-diff.png";
    });
}

// A repaint that no command asked for still reads the controls afresh, whether or
// not they changed since the last paint.
TEST_F(PreviewPane, RepaintsShowTheControlsAsTheyAreAtThatMoment) {
    const HeightfieldImage image = loadWithCore(imageBytes());
    expectPaneShows(image, "repaint-loaded");
    setControlText(dialog(), IDC_FIELDS_X, "20");
    settle();
    const Picture untouched = capturePane();
    repaintAsThePlatformDoes();
    expectPaneShows(image, "repaint-typed-20");
    EXPECT_NE(capturePane().rgb, untouched.rgb) << "typing alone did not repaint";
    setControlText(dialog(), IDC_FIELDS_X, "10");
    repaintAsThePlatformDoes();
    EXPECT_EQ(capturePane().rgb, untouched.rgb);
    repaintAsThePlatformDoes();
    EXPECT_EQ(capturePane().rgb, untouched.rgb);
}

// Each paint draws the image loaded at that moment: another one of the same size, none
// after a failed load, the first one again.
TEST_F(PreviewPane, RepaintsShowTheImageLoadedAtThatMoment) {
    expectPaneShows(loadWithCore(imageBytes()), "reload-pyramid");
    const std::vector<std::uint8_t> hills = hillsImage(48, 40);
    browseTo(writeFile("hills.tga", hills));
    expectPaneShows(loadWithCore(hills), "reload-hills");

    const std::string deep = writeFile("deep.tga", withPixelDepth(hills, 24));
    browseTo(deep);
    ASSERT_TRUE(program().answerMessageBox().has_value());
    ASSERT_TRUE(program().answerMessageBox().has_value());
    repaintAsThePlatformDoes();
    expectPaneShows(HeightfieldImage{}, "reload-failed");

    browseTo(writeFile("hills-again.tga", hills));
    expectPaneShows(loadWithCore(hills), "reload-hills-again");
}

}  // namespace
}  // namespace morvane::wine
