// The preview pane as Wine's GDI paints it, against the same picture drawn by the
// portable core on its raster surface: same image bytes, same control values, same
// item rectangle. Both pictures and a map of the differing pixels are kept.
#include <cstdio>
#include <cstring>

#include "DialogTest.h"
#include "MemorySource.h"
#include "Screenshot.h"
#include "TargaWriter.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "preview/Preview.h"
#include "preview/RasterSurface.h"
#include "resource.h"
#include "ui/ParameterControls.h"

namespace morvane::wine {
namespace {

// The dialog's controls as the program reads them when it paints.
class DialogValues : public ControlValues {
  public:
    explicit DialogValues(HWND dialog) : dialog_(dialog) {}
    std::int32_t intValue(NumberField field) const override {
        return parseControlInt(controlText(dialog_, editIdOf(field)).c_str());
    }
    bool isChecked(Toggle toggle) const override {
        return wine::isChecked(dialog_, buttonIdOf(toggle));
    }

  private:
    HWND dialog_;
};

class FailOnMessage : public MessageSink {
  public:
    void showMessage(const std::string& text) override {
        ADD_FAILURE() << "the core's loader said: " << text;
    }
};

struct CoreRendering {
    Picture picture;
    std::vector<std::uint8_t> png;  // the core's own encoding of it
};

CoreRendering renderWithCore(const std::vector<std::uint8_t>& imageBytes,
                             const ControlValues& controls, int width, int height) {
    HeightfieldImage image;
    EXPECT_TRUE(image.allocateBuffer());
    morvane::testing::MemorySource source(imageBytes);
    FailOnMessage messages;
    EXPECT_TRUE(loadHeightfield(image, &source, messages));
    RasterSurface surface(width, height);
    GenerationSettings settings;
    drawPreview(surface, {0, 0, width, height}, controls, settings, image);
    return {{surface.width(), surface.height(), surface.rgb()}, encodePng(surface)};
}

// The pane once it has stopped changing: two captures 100 ms apart that agree.
Picture capturePaneWhenStill(HWND pane) {
    Picture last = captureClient(pane);
    for (int attempt = 0; attempt < 30; ++attempt) {
        Sleep(100);
        Picture next = captureClient(pane);
        if (next.rgb == last.rgb) return next;
        last = std::move(next);
    }
    ADD_FAILURE() << "the pane kept changing";
    return last;
}

bool samePixel(const Picture& a, const Picture& b, std::size_t index) {
    return std::memcmp(&a.rgb[index * 3], &b.rgb[index * 3], 3) == 0;
}

// Differing pixels in red over a faded copy of the captured picture.
Picture differenceMap(const Picture& captured, const Picture& rendered, int& differing) {
    Picture map = captured;
    differing = 0;
    const std::size_t count = std::size_t(captured.width) * captured.height;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = &map.rgb[i * 3];
        if (samePixel(captured, rendered, i)) {
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(192 + p[c] / 4);
        } else {
            ++differing;
            p[0] = 255, p[1] = 0, p[2] = 0;
        }
    }
    return map;
}

void save(const Picture& picture, const std::string& name) {
    const std::string folder = screenshotFolder();
    makeFolders(folder);
    EXPECT_TRUE(savePng(picture, folder + "\\" + name)) << "could not save " << name;
}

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

// The two agree pixel for pixel under Wine; the allowance leaves room for a GDI that
// places a few pixels differently where polygon edges meet (a misplaced line end or
// edge rule touches hundreds). More is a fault in a surface or in the drawing.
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

    void enter(const Scene& scene) const {
        for (const EditText& edit : scene.edits) setControlText(dialog(), edit.id, edit.text);
        if (isChecked(dialog(), IDC_INTERPOLATE) != scene.interpolate)
            click(dialog(), IDC_INTERPOLATE);
        settle();
        ASSERT_EQ(isChecked(dialog(), IDC_INTERPOLATE), scene.interpolate);
    }

    // Previews in `mode` and compares the pane with the core's picture.
    void compare(const Scene& scene, const Mode& mode) const {
        ASSERT_EQ(windowText(GetDlgItem(dialog(), mode.radioId)), mode.label);
        click(dialog(), mode.radioId);
        click(dialog(), IDC_PREVIEW_BUTTON);
        settle();
        ASSERT_TRUE(isChecked(dialog(), mode.radioId));
        const Picture captured = capturePaneWhenStill(pane_);
        const CoreRendering core =
            renderWithCore(imageBytes_, DialogValues(dialog()), client_.right, client_.bottom);
        ASSERT_EQ(captured.width, core.picture.width);
        ASSERT_EQ(captured.height, core.picture.height);

        int differing = 0;
        const Picture map = differenceMap(captured, core.picture, differing);
        const std::string prefix = std::string("pane-") + scene.slug + "-" + mode.slug;
        save(captured, prefix + "-wine.png");
        EXPECT_TRUE(writeBytes(screenshotFolder() + "\\" + prefix + "-core.png", core.png));
        save(map, prefix + "-diff.png");

        const int total = captured.width * captured.height;
        const double share = double(differing) / total;
        RecordProperty(prefix + "-differing-pixels", differing);
        std::printf("pane %s (%s): %d of %d pixels differ (%.3f%%)\n", mode.label, scene.slug,
                    differing, total, share * 100.0);
        std::fflush(stdout);
        EXPECT_LE(share, kMostDifferingShare) << "see " << prefix << "-diff.png";
    }

  private:
    const std::vector<std::uint8_t> imageBytes_ = tools::encodeTarga(tools::makePyramid(48, 40));
    HWND pane_ = nullptr;
    RECT client_{};
};

TEST_F(PreviewPane, MatchesTheCoresRasterSurfaceInEveryMode) {
    const Scene scenes[] = {
        {"defaults", {}, true},
        // Many small polygons with sharp faces: edges at every slope.
        {"dense", {{IDC_FIELDS_X, "40"}, {IDC_FIELDS_Y, "32"}, {IDC_Z_HIGH, "400"}}, false},
        // The height range sets the scale and the low parts run off the pane's bottom.
        {"clipped",
         {{IDC_FIELDS_X, "12"}, {IDC_FIELDS_Y, "10"}, {IDC_Z_LOW, "-999"}, {IDC_Z_HIGH, "999"}},
         true},
    };
    const Mode modes[] = {{IDC_MODE_WIREFRAME, "Wireframe", "wireframe"},
                          {IDC_MODE_TRIANGLE, "Hidden (Triangle)", "triangle"},
                          {IDC_MODE_QUAD, "Hidden (Quad)", "quad"}};
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.slug);
        enter(scene);
        for (const Mode& mode : modes) {
            SCOPED_TRACE(mode.label);
            compare(scene, mode);
        }
    }
}

}  // namespace
}  // namespace morvane::wine
