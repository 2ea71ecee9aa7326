#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "TestFolder.h"
#include "TestImages.h"
#include "model/HeightfieldImage.h"
#include "model/formats/HeightfieldFormats.h"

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

// One picture of `width` x `height` pixels in the given Targa form.
std::vector<std::uint8_t> targaAs(int width, int height, const std::vector<std::uint8_t>& pixels,
                                  int type, int idLength, int mapLength, int depth = 8) {
    tools::Heightmap map;
    map.width = width;
    map.height = height;
    map.pixels = pixels;
    tools::TargaLayout layout;
    layout.imageType = type;
    layout.idLength = idLength;
    layout.colourMapLength = mapLength;
    layout.depth = depth;
    return tools::encodeTargaAs(map, layout);
}

// A greyscale run-length file of `width` x `height` pixels whose data is `packets`.
std::vector<std::uint8_t> runLength(int width, int height, std::vector<std::uint8_t> packets) {
    std::vector<std::uint8_t> bytes = targaAs(width, height, {}, 11, 0, 0);
    bytes.insert(bytes.end(), packets.begin(), packets.end());
    return bytes;
}

std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::uint8_t value) {
    bytes[at] = value;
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
        {"empty file", {}, false, false, "The file is empty."},
        {"cut in the header", resized(one, 10), false, false,
         "The file ends inside the header after 10 of 18 bytes."},
        {"cut in the image ID", resized(targaAs(2, 2, {1, 2, 3, 4}, 1, 40, 256), 30), false, false,
         "The file ends inside the image ID after 12 of 40 bytes."},
        {"cut in the colour map", resized(one, 318), false, false,
         "The file ends inside the colour map after 300 of 768 bytes."},
        {"header and colour map only", resized(one, 786), false, false,
         "File truncated.\n\n1 x 1 pixels need 787 bytes; 786 bytes read."},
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
        {"image ID and colour map only", resized(targaAs(2, 2, {1, 2, 3, 4}, 1, 40, 256), 826),
         false, false, "File truncated.\n\n2 x 2 pixels need 830 bytes; 826 bytes read."},
        {"greyscale 20 x 20 of 418 bytes",
         targaAs(20, 20, std::vector<std::uint8_t>(400, 3), 3, 0, 0), false, true, nullptr},
        {"24-bit true colour of 21 bytes", targaAs(1, 1, {1, 2, 3}, 2, 0, 0, 24), false, false,
         "Color depth must be 8 bits/pixel.\n\nImage has 24 bits/pixel."},
        {"16-bit greyscale", targaAs(2, 1, {1, 2, 3, 4}, 3, 0, 0, 16), false, false,
         "Color depth must be 8 bits/pixel.\n\nImage has 16 bits/pixel."},
        {"true colour at 8 bits", targaAs(2, 2, {1, 2, 3, 4}, 2, 0, 0), false, false,
         "Image type 2 (true colour) can't be used.\n\nSave the heightfield as 8-bit greyscale "
         "or colour-mapped."},
        {"run-length true colour", targaAs(2, 2, {1, 2, 3, 4}, 10, 0, 0), false, false,
         "Image type 10 (run-length true colour) can't be used.\n\nSave the heightfield as 8-bit "
         "greyscale or colour-mapped."},
        {"no image data", targaAs(2, 2, {1, 2, 3, 4}, 0, 0, 0), false, false,
         "Image type 0 (no image data) can't be used.\n\nSave the heightfield as 8-bit "
         "greyscale or colour-mapped."},
        {"colour-map type 2", withByte(small, 1, 2), false, false,
         "Colour-map type 2 can't be used.\n\nSave the heightfield as 8-bit greyscale or "
         "colour-mapped."},
        {"colour-map entries of 8 bits", withByte(small, 7, 8), false, false,
         "Colour-map entry size 8 can't be used.\n\nEntries of 15, 16, 24 or 32 bits are read."},
        {"interleaved rows", withByte(small, 17, 0x40), false, false,
         "Image descriptor 64 can't be used.\n\nInterleaved rows are not read."},
        {"run-length packets across rows", runLength(3, 2, {0x84, 5, 0x00, 6}), false, true,
         nullptr},
        {"run-length packet past the last pixel", runLength(3, 2, {0x84, 5, 0x01, 6, 7}), false,
         false, "File corrupted.\n\nA run-length packet reaches past the last of 3 x 2 pixels."},
        {"run-length data cut short", runLength(3, 2, {0x83, 5, 0x01, 6}), false, false,
         "File truncated.\n\nThe run-length data ends after 5 of 3 x 2 pixels; 22 bytes read."},
        {"run-length 512 x 512 in four bytes", runLength(512, 512, {0xFF, 1, 0xFF, 1}), false,
         false, "Image too large.\n\n512 x 512 pixels; at most 261358 pixels fit."},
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

// The picture's top row is row 0 (the terrain's north edge) whether the file stores its
// rows bottom-up (the Targa default) or top-down, and its left column is column 0.
TEST(LoadHeightfield, TopRowComesFirstWhateverTheFilesOrder) {
    const std::vector<std::uint8_t> stored = {1, 2, 3, 4, 5, 6};  // two rows of three
    const struct {
        const char* name;
        std::uint8_t descriptor;
        std::vector<std::uint32_t> topRow;
    } cases[] = {
        {"bottom-up", 0x00, {4, 5, 6}},
        {"top-down", 0x20, {1, 2, 3}},
        {"bottom-up, right to left", 0x10, {6, 5, 4}},
        {"top-down, right to left", 0x30, {3, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeightfieldImage image;
        MemorySource source(withByte(targaBytes(3, 2, stored), 17, c.descriptor));
        RecordingMessages messages;
        ASSERT_TRUE(loadHeightfield(image, &source, messages));
        EXPECT_EQ((std::vector<std::uint32_t>{image.sample(0, 0), image.sample(0, 1),
                                              image.sample(0, 2)}),
                  c.topRow);
    }
}

TEST(LoadHeightfield, TheFixedStoreServesEveryLoad) {
    HeightfieldImage image;
    ASSERT_TRUE(image.allocateBuffer());
    const std::uint8_t* store = image.samples.data();
    RecordingMessages messages;
    for (const auto& bytes : {targaBytes(511, 511, std::vector<std::uint8_t>(511 * 511, 4)),
                              runLength(3, 2, {0x85, 9})}) {
        MemorySource source(bytes);
        ASSERT_TRUE(loadHeightfield(image, &source, messages));
        EXPECT_EQ(image.samples.data(), store);
    }
    EXPECT_EQ(image.sample(1, 2), 9u);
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
