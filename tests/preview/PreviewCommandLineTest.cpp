// The command line's --preview: the built program writes a PNG of the pane's size (or
// the size asked for) with the picture of the mode asked for, alone or beside a map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "TargaWriter.h"

namespace fs = std::filesystem;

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

class PreviewCommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("morvane-preview-" + std::string(test->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto pyramid = morvane::tools::makePyramid(33, 33);
        ASSERT_TRUE(morvane::tools::writeFile((folder / "hill.tga").string(),
                                              morvane::tools::encodeTarga(pyramid)));
    }
    void TearDown() override { fs::remove_all(folder); }

    int run(const std::string& arguments) {
        const std::string command = "cd '" + folder.string() + "' && '" MORVANE_CLI_PROGRAM "' " +
                                    arguments + " 2>err.txt >out.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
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

    fs::path folder;
};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kGrey = 0x808080;

TEST_F(PreviewCommandLineTest, PreviewAloneHasThePaneSizeAndAWireframe) {
    ASSERT_EQ(run("hill.tga --preview p.png"), 0);
    const Picture p = load("p.png");
    EXPECT_EQ(p.width, 298);
    EXPECT_EQ(p.height, 245);
    EXPECT_EQ(p.at(0, 0), kWhite);
    EXPECT_GT(p.count(kBlack), 500);
    EXPECT_EQ(p.count(kBlack) + p.count(kWhite), p.width * p.height);
    EXPECT_FALSE(fs::exists(folder / "untitled.map"));
}

TEST_F(PreviewCommandLineTest, ShadedModesAtAChosenSizeBesideTheMap) {
    for (const char* mode : {"triangle", "quad"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(run(std::string("hill.tga -o hill.map --fields-x 16 --fields-y 16 --preview "
                                  "s.png --preview-size 120x90 --preview-mode ") +
                      mode),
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
    ASSERT_EQ(run("hill.tga --preview w.png --fields-y -3 --preview-size 20x10"), 0);
    const Picture p = load("w.png");
    EXPECT_EQ(p.count(kWhite), 200);
    std::ifstream err(folder / "err.txt");
    std::string line;
    std::getline(err, line);
    EXPECT_EQ(line, "morvane-cli: w.png: warning: nothing to draw with these settings");
}

TEST_F(PreviewCommandLineTest, BadRequestsFailWithoutAPicture) {
    EXPECT_EQ(run("hill.tga"), 2);  // nothing to write
    EXPECT_EQ(run("hill.tga --preview p.png --preview-size 0x10"), 2);
    EXPECT_EQ(run("hill.tga --preview p.png --preview-mode solid"), 2);
    EXPECT_EQ(run("missing.tga --preview p.png"), 1);
    EXPECT_EQ(run("hill.tga --preview no-such-folder/p.png"), 1);
    EXPECT_EQ(run("hill.tga --preview p.png --units-x 2147483647"), 1);
    EXPECT_FALSE(fs::exists(folder / "p.png"));
}

}  // namespace
