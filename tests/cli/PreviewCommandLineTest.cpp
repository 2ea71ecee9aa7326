// The command line's --preview: the built program writes a PNG of the pane's size (or
// the size asked for) with the picture of the mode asked for, alone or beside a map.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "CommandLineFixture.h"

namespace morvane::testing {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::uint32_t at(int x, int y) const {
        const unsigned char* p = &rgb[(std::size_t(y) * width + x) * 3];
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    int count(std::uint32_t color) const {
        int n = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) n += at(x, y) == color;
        }
        return n;
    }
};

class PreviewCommandLineTest : public CommandLineTest {
  protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        hill = image("hill.tga", tools::makePyramid(33, 33));
    }
    // Runs with the pyramid as heightfield; `name` stands for a file in the test folder.
    int runOnHill(const std::string& arguments) {
        return run(shellQuoted(hill) + " " + arguments).exitCode;
    }
    std::string inFolder(const std::string& name) { return shellQuoted((folder / name).string()); }
    Picture load(const char* name) {
        Picture picture;
        int channels = 0;
        stbi_uc* pixels = stbi_load((folder / name).string().c_str(), &picture.width,
                                    &picture.height, &channels, 3);
        if (pixels == nullptr) return picture;
        picture.rgb.assign(pixels, pixels + std::size_t(picture.width) * picture.height * 3);
        stbi_image_free(pixels);
        return picture;
    }

    std::string hill;
};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kGrey = 0x808080;

TEST_F(PreviewCommandLineTest, PreviewAloneHasThePaneSizeAndAWireframe) {
    ASSERT_EQ(runOnHill("--preview " + inFolder("p.png")), 0);
    const Picture p = load("p.png");
    EXPECT_EQ(p.width, 298);
    EXPECT_EQ(p.height, 245);
    EXPECT_EQ(p.at(0, 0), kWhite);
    EXPECT_GT(p.count(kBlack), 500);
    EXPECT_EQ(p.count(kBlack) + p.count(kWhite), p.width * p.height);
    EXPECT_EQ(filesInFolder(), 2u);  // the image and the picture
}

TEST_F(PreviewCommandLineTest, ShadedModesAtAChosenSizeBesideTheMap) {
    for (const char* mode : {"triangle", "quad"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(
            runOnHill("-o " + inFolder("hill.map") + " --fields-x 16 --fields-y 16 --preview " +
                      inFolder("s.png") + " --preview-size 120x90 --preview-mode " + mode),
            0);
        const Picture p = load("s.png");
        EXPECT_EQ(p.width, 120);
        EXPECT_EQ(p.height, 90);
        EXPECT_EQ(p.at(0, 0), kWhite);
        EXPECT_GT(p.count(kGrey), 100);
        EXPECT_EQ(p.count(kBlack), 0);
        const std::uint32_t centre = p.at(60, 45);  // grey outline or a yellow fill
        EXPECT_TRUE(centre == kGrey || (centre != kWhite && (centre & 0xFF0000) == 0)) << centre;
        EXPECT_TRUE(fs::exists(folder / "hill.map"));
    }
}

TEST_F(PreviewCommandLineTest, AGridWithoutCellsGivesAWhitePictureAndAWarning) {
    const std::string white = (folder / "w.png").string();
    const ProgramRun result = run(shellQuoted(hill) + " --preview " + shellQuoted(white) +
                                  " --fields-y -3 --preview-size 20x10");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Picture p = load("w.png");
    EXPECT_EQ(p.count(kWhite), 200);
    EXPECT_EQ(result.err,
              "morvane-cli: " + white + ": warning: nothing to draw with these settings\n");
}

TEST_F(PreviewCommandLineTest, BadRequestsFailWithoutAPicture) {
    const std::string picture = inFolder("p.png");
    EXPECT_EQ(runOnHill(""), 2);  // nothing to write
    EXPECT_EQ(runOnHill("--preview " + picture + " --preview-size 0x10"), 2);
    EXPECT_EQ(runOnHill("--preview " + picture + " --preview-mode solid"), 2);
    EXPECT_EQ(run(inFolder("missing.tga") + " --preview " + picture).exitCode, 1);
    EXPECT_EQ(runOnHill("--preview " + inFolder("no-such-folder/p.png")), 1);
    EXPECT_EQ(runOnHill("--preview " + picture + " --units-x 2147483647"), 1);
    EXPECT_FALSE(fs::exists(folder / "p.png"));
}

}  // namespace
}  // namespace morvane::testing
