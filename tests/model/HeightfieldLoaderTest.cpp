#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "TestFolder.h"
#include "TestImages.h"
#include "model/HeightfieldImage.h"

namespace morvane {
namespace {

using testing::MemorySource;
using testing::RecordingMessages;
using testing::targaBytes;

std::vector<std::uint8_t> withDepth(std::vector<std::uint8_t> bytes, std::uint8_t depth) {
    bytes[16] = depth;
    return bytes;
}

std::vector<std::uint8_t> resized(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

std::vector<std::uint8_t> withSize(std::vector<std::uint8_t> bytes, int width, int height) {
    bytes[12] = std::uint8_t(width & 0xFF);
    bytes[13] = std::uint8_t(width >> 8);
    bytes[14] = std::uint8_t(height & 0xFF);
    bytes[15] = std::uint8_t(height >> 8);
    return bytes;
}

struct LoadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool readError;
    bool loads;
    const char* message;
};

TEST(LoadHeightfield, AcceptsAndRefusesWithItsMessages) {
    const auto one = targaBytes(1, 1, {7});
    const auto small = targaBytes(4, 3, std::vector<std::uint8_t>(12, 9));
    const LoadCase cases[] = {
        {"empty file", {}, false, false, "File corrupted.\n\n0 bytes read."},
        {"header and colour map only", resized(one, 786), false, false,
         "File corrupted.\n\n786 bytes read."},
        {"one pixel", one, false, true, nullptr},
        {"read error", small, true, false, "File corrupted.\n\n798 bytes read."},
        {"24-bit", withDepth(small, 24), false, false,
         "Color depth must be 8 bits/pixel.\n\nImage has 24 bits/pixel."},
        {"depth 255", withDepth(small, 255), false, false,
         "Color depth must be 8 bits/pixel.\n\nImage has 255 bits/pixel."},
        {"truncated pixels", resized(small, 797), false, false,
         "File truncated.\n\n4 x 3 pixels need 798 bytes; 797 bytes read."},
        {"512 x 512", withSize(small, 512, 512), false, false,
         "Image too large.\n\n512 x 512 pixels; at most 261358 pixels fit."},
        {"width 0", withSize(small, 0, 3), false, false,
         "Image has no pixels.\n\nWidth 0, height 3."},
        {"height 0", withSize(small, 4, 0), false, false,
         "Image has no pixels.\n\nWidth 4, height 0."},
        {"longer than the buffer", resized(targaBytes(511, 511, {}), 300000), false, true, nullptr},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeightfieldImage image;
        ASSERT_TRUE(image.allocateBuffer());
        MemorySource source(c.bytes, c.readError);
        RecordingMessages messages;
        EXPECT_EQ(loadHeightfield(image, &source, messages), c.loads);
        EXPECT_EQ(image.loaded, c.loads);
        if (c.message == nullptr) {
            EXPECT_TRUE(messages.messages.empty());
        } else {
            EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
        }
    }
}

TEST(LoadHeightfield, FailureCancelsAnEarlierSuccess) {
    HeightfieldImage image;
    ASSERT_TRUE(image.allocateBuffer());
    RecordingMessages messages;
    MemorySource good(targaBytes(5, 6, std::vector<std::uint8_t>(30, 1)));
    ASSERT_TRUE(loadHeightfield(image, &good, messages));

    EXPECT_FALSE(loadHeightfield(image, nullptr, messages));
    EXPECT_EQ(messages.messages.back(), "Can't open file.");
    EXPECT_FALSE(image.loaded);
    EXPECT_EQ(image.width, 5);  // an open failure leaves the size alone

    MemorySource deep(withDepth(targaBytes(7, 2, std::vector<std::uint8_t>(14, 1)), 24));
    EXPECT_FALSE(loadHeightfield(image, &deep, messages));
    EXPECT_EQ(image.width, 7);  // a depth failure stores the rejected file's size
    EXPECT_EQ(image.height, 2);
    EXPECT_FALSE(image.loaded);
}

class HeightfieldFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(image.allocateBuffer()); }
    testing::TestFolder testFolder{"loader"};
    const std::filesystem::path& folder = testFolder.path();
    HeightfieldImage image;
    RecordingMessages messages;
};

TEST_F(HeightfieldFileTest, ReadsBytesAsStored) {
    // Bytes that a text-mode read would translate or stop at.
    const std::vector<std::uint8_t> pixels = {10, 13, 26};
    const auto path = (folder / "binary.tga").string();
    ASSERT_TRUE(tools::writeFile(path, targaBytes(3, 1, pixels)));
    ASSERT_TRUE(loadHeightfieldFile(image, path.c_str(), messages));
    EXPECT_EQ(image.sample(0, 0), 10u);
    EXPECT_EQ(image.sample(0, 1), 13u);
    EXPECT_EQ(image.sample(0, 2), 26u);
}

TEST_F(HeightfieldFileTest, MissingFileAndDirectoryCannotBeOpened) {
    for (const auto& path : {folder / "missing.tga", folder}) {
        messages.messages.clear();
        EXPECT_FALSE(loadHeightfieldFile(image, path.string().c_str(), messages));
        EXPECT_EQ(messages.messages, std::vector<std::string>{"Can't open file."});
    }
}

}  // namespace
}  // namespace morvane
