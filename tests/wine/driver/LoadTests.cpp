// Choosing a heightfield: "&Browse..." with good, broken and cancelled choices, Targa
// files of other forms than the plain one, and files dropped onto the dialog.
#include <windows.h>

#include <shlobj.h>

#include <cstring>

#include "DialogTest.h"
#include "Screenshot.h"
#include "TargaWriter.h"
#include "resource.h"

namespace morvane::wine {
namespace {

using Loading = DialogTest;

std::string loadErrorText(const std::string& path) {
    return "Error while loading\n\n" + path;
}

const char* const kDepthMessage = "Color depth must be 8 bits/pixel.\n\nImage has 24 bits/pixel.";

TEST_F(Loading, BrowseShowsTheChosenPath) {
    const std::string image = writeGoodImage();
    const FileDialog open = openBrowseDialog();
    ASSERT_TRUE(open.exists());
    EXPECT_EQ(open.fileName(), "") << "the first \"&Browse...\" offers an empty name";
    open.choose(image);
    ASSERT_TRUE(open.waitUntilClosed());
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), image);
    expectNoMessageBox();
}

TEST_F(Loading, BrowseToA24BitImageReportsTheDepthThenTheLoadError) {
    const std::string image = writeFile("deep.tga", withPixelDepth(hillsImage(16, 16), 24));
    browseTo(image);
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"), kDepthMessage);
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"), loadErrorText(image));
    expectNoMessageBox();
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), image) << "the failed path stays";

    // The next "&Browse..." offers the path of the failed attempt: the dialog opens
    // in its folder and shows its name.
    const FileDialog again = openBrowseDialog();
    ASSERT_TRUE(again.exists());
    EXPECT_EQ(again.fileName(), "deep.tga");
    again.cancel();
    EXPECT_TRUE(again.waitUntilClosed());
}

std::vector<std::uint8_t> hillsAs(int imageType, int depth, bool topDown) {
    tools::TargaLayout layout;
    layout.imageType = imageType;
    layout.colourMapLength = imageType == 1 || imageType == 9 ? 256 : 0;
    layout.depth = depth;
    layout.topDown = topDown;
    return tools::encodeTargaAs(tools::makeHills(40, 30), layout);
}

TEST_F(Loading, BrowseToARunLengthTopDownGreyscaleTargaLoads) {
    browseTo(writeFile("rle.tga", hillsAs(11, 8, true)));
    expectNoMessageBox();
}

TEST_F(Loading, BrowseToATrueColourTargaNamesItsTypeThenTheLoadError) {
    const std::string image = writeFile("true.tga", hillsAs(2, 8, false));
    browseTo(image);
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"),
              "Image type 2 (true colour) can't be used.\n\nSave the heightfield as 8-bit "
              "greyscale or colour-mapped.");
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"), loadErrorText(image));
    expectNoMessageBox();
}

TEST_F(Loading, BrowseCancelledChangesNothing) {
    FileDialog first = openBrowseDialog();
    ASSERT_TRUE(first.exists());
    first.cancel();
    ASSERT_TRUE(first.waitUntilClosed());
    expectNoMessageBox();
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), "");

    const std::string image = writeGoodImage();
    browseTo(image);
    FileDialog second = openBrowseDialog();
    ASSERT_TRUE(second.exists());
    second.cancel();
    ASSERT_TRUE(second.waitUntilClosed());
    expectNoMessageBox();
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), image);
}

TEST_F(Loading, DroppingTwoFilesLoadsOnlyTheFirst) {
    const std::string good = writeGoodImage();
    // Were the second file loaded too, its depth would be reported.
    const std::string deep = writeFile("deep.tga", withPixelDepth(hillsImage(16, 16), 24));
    dropFiles(program(), dialog(), {good, deep});
    EXPECT_TRUE(waitUntil([&] { return controlText(dialog(), IDC_HEIGHTFIELD_PATH) == good; }))
        << "field 1003 shows \"" << controlText(dialog(), IDC_HEIGHTFIELD_PATH) << "\"";
    expectNoMessageBox();
}

TEST_F(Loading, DroppingARawFileAsksItsSizeAndByteOrder) {
    const std::string image = writeFile("terrain.r16", hillsRaw16(33, 33, false));
    dropFiles(program(), dialog(), {image});
    HWND layout = program().waitForWindow(kRawLayoutCaption);
    ASSERT_NE(layout, nullptr) << "the drop asked nothing";
    // The square that 2,178 bytes of 16-bit samples make, little-endian.
    EXPECT_EQ(controlText(layout, IDC_RAW_FILE), "terrain.r16: 2,178 bytes");
    EXPECT_EQ(controlText(layout, IDC_RAW_WIDTH), "33");
    EXPECT_EQ(controlText(layout, IDC_RAW_HEIGHT), "33");
    EXPECT_TRUE(isChecked(layout, IDC_RAW_LITTLE_ENDIAN));
    EXPECT_TRUE(savePng(captureWindow(layout), screenshotPath("raw-layout-dialog.png")));
    ASSERT_TRUE(pressAndWaitForClose(layout, IDOK));
    EXPECT_TRUE(waitUntil([&] { return controlText(dialog(), IDC_IMAGE_READ) != ""; }));
    EXPECT_EQ(controlText(dialog(), IDC_IMAGE_READ), "33 x 33, 16-bit RAW");
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), image);
    expectNoMessageBox();

    // Cancelled, a second file leaves the first one loaded and its path shown.
    dropFiles(program(), dialog(), {writeFile("other.raw", hillsRaw16(20, 10, false))});
    layout = program().waitForWindow(kRawLayoutCaption);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(pressAndWaitForClose(layout, IDCANCEL));
    settle();
    expectNoMessageBox();
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), image);
    EXPECT_EQ(controlText(dialog(), IDC_IMAGE_READ), "33 x 33, 16-bit RAW");
}

// A 1025 x 1025 PNG of 16 bits, as terrain tools export them; and a header that claims more
// than 8192 x 8192 pixels, refused with the dialog's messages before anything is read.
TEST_F(Loading, BrowseReadsLargePngsAndRefusesLargerThanTheLimit) {
    browseTo(writeFile("terrain.png", hillsPng16(1025, 1025)));
    expectNoMessageBox();
    EXPECT_EQ(controlText(dialog(), IDC_IMAGE_READ), "1025 x 1025, 16-bit PNG");

    const std::string image = writeFile("huge.png", png16Claiming(8193, 8193));
    browseTo(image);
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"),
              "Image too large.\n\n8193 x 8193 pixels; at most 67108864 pixels fit.");
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"), loadErrorText(image));
    expectNoMessageBox();
    EXPECT_EQ(controlText(dialog(), IDC_IMAGE_READ), "");
}

TEST_F(Loading, DroppingAMissingFileReportsItCannotBeOpened) {
    const std::string missing = scratch().file("missing.tga");
    dropFiles(program(), dialog(), {missing});
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"), "Can't open file.");
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"), loadErrorText(missing));
    expectNoMessageBox();
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), missing);
}

// A load's message boxes have no owner, so the dialog can still be reached while they are
// open; a drop then is refused, rather than loaded and undone by the first load's end.
TEST_F(Loading, ADropWhileALoadsMessageIsOpenIsRefused) {
    const std::string missing = scratch().file("missing.tga");
    dropFiles(program(), dialog(), {missing});
    ASSERT_NE(program().waitForWindow(kMessageCaption), nullptr);
    dropFiles(program(), dialog(), {writeGoodImage()});
    settle();
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"), "Can't open file.");
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"), loadErrorText(missing));
    expectNoMessageBox();
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), missing);
    EXPECT_EQ(controlText(dialog(), IDC_IMAGE_READ), "");
}

}  // namespace
}  // namespace morvane::wine
