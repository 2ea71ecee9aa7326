#include <gtest/gtest.h>

#include "ImageWriters.h"
#include "TestImages.h"
#include "model/VertexHeight.h"
#include "model/formats/PngReader.h"
#include "model/formats/RawReader.h"

namespace morvane {
namespace {

using testing::MemorySource;
using testing::RecordingMessages;
using tools::DeepHeightmap;
using tools::PngColour;

// 3 x 3 samples, rows from the picture's top; a Heightmap keeps its rows bottom-up.
DeepHeightmap deepPicture() {
    DeepHeightmap map;
    map.width = 3;
    map.height = 3;
    map.pixels = {100, 200, 300, 32768, 65534, 65535, 0, 1, 32767};
    return map;
}

std::vector<std::uint8_t> pngOf(const DeepHeightmap& map, PngColour colour) {
    return tools::encodePng(tools::pngPictureOf(map, colour));
}

GenerationSettings grid(std::int32_t zLow, std::int32_t zHigh, std::int32_t interpolate) {
    GenerationSettings s = initialSettings();
    s.fieldsX = s.fieldsY = 2;  // vertex (x, y) on the sample at column x, row y
    s.zLow = zLow;
    s.zHigh = zHigh;
    s.interpolate = interpolate;
    return s;
}

// z = zLow + v * (zHigh - zLow) / 65535, truncated toward zero. Smoothing weighs the
// centre 8 and each neighbour 1, clamped to rows and columns 0..1: at (0, 0) the weights
// fall 11, 2, 2, 1 on (0, 0), (1, 0), (0, 1), (1, 1); at (2, 2) all nine on (1, 1).
TEST(SixteenBitSamples, GiveTheHeightsWorkedOutByHand) {
    const DeepHeightmap map = deepPicture();
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool raw;
        bool bigEndian;
    } sources[] = {
        {"grey PNG", pngOf(map, PngColour::Grey), false, false},
        {"grey PNG with alpha", pngOf(map, PngColour::GreyAlpha), false, false},
        {"RAW, little-endian", tools::encodeRaw16(map, false), true, false},
        {"RAW, big-endian", tools::encodeRaw16(map, true), true, true},
    };
    const struct {
        int x, y;
        GenerationSettings settings;
        int height;
    } vertices[] = {
        {0, 0, grid(-1000, 1000, 0), -1000},  // 0
        {1, 0, grid(-1000, 1000, 0), -1000},  // 1: 2000 / 65535 is 0
        {2, 0, grid(-1000, 1000, 0), -1},     // 32767: 999.98
        {0, 1, grid(-1000, 1000, 0), 0},      // 32768: 1000.02
        {1, 1, grid(-1000, 1000, 0), 999},    // 65534
        {2, 1, grid(-1000, 1000, 0), 1000},   // 65535
        {2, 2, grid(-1000, 1000, 0), -991},   // 300: 9.16
        {1, 0, grid(1000, -1000, 0), 1000},   // 1: -0.03 truncates to 0
        {0, 2, grid(1000, -1000, 0), 997},    // 100: -3.05
        {0, 0, grid(-1000, 1000, 1), -750},   // (11 x -1000 + 2 x -1000 + 2 x 0 + 999) / 16
        {1, 1, grid(-1000, 1000, 1), 499},    // (8 x 999 - 3000 + 0 + 0 + 3 x 999) / 16
        {2, 2, grid(-1000, 1000, 1), 999},    // the clamp: (1, 1) alone
    };
    for (const auto& source : sources) {
        for (const bool fixedStore : {false, true}) {
            SCOPED_TRACE(std::string(source.name) + (fixedStore ? ", dialog's store" : ""));
            HeightfieldImage image;
            if (fixedStore) {
                ASSERT_TRUE(image.allocateBuffer());
            }
            MemorySource bytes(source.bytes);
            RecordingMessages messages;
            const bool loaded =
                source.raw ? readRaw(image, bytes, RawLayout{3, 3, source.bigEndian}, messages)
                           : readPng(image, bytes, messages);
            ASSERT_TRUE(loaded) << ::testing::PrintToString(messages.messages);
            EXPECT_EQ(image.largestValue, 65535u);
            for (const auto& v : vertices) {
                EXPECT_EQ(vertexHeight(image, v.settings, v.x, v.y), v.height)
                    << v.x << "," << v.y << " z " << v.settings.zLow << ".." << v.settings.zHigh
                    << (v.settings.interpolate ? " smoothed" : "");
            }
        }
    }
}

// The offset of the first IDAT chunk's length in libpng's output: signature, IHDR.
constexpr std::size_t kFirstDataChunk = 33;

std::vector<std::uint8_t> withLength(std::vector<std::uint8_t> bytes, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) bytes[kFirstDataChunk + i] = std::uint8_t(length >> (24 - 8 * i));
    return bytes;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(PngReader, RefusesWhatIsNotAWholeGreyPicture) {
    const auto grey =
        tools::encodePng(tools::pngPictureOf(tools::makeHills(24, 24), PngColour::Grey));
    auto badZlib = grey;
    badZlib[kFirstDataChunk + 8] = 0;  // the compressed data's header byte
    auto longChunk = grey;
    const std::uint8_t text[8] = {0xFF, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't'};
    longChunk.insert(longChunk.begin() + kFirstDataChunk, std::begin(text), std::end(text));
    tools::PngPicture colour = tools::pngPictureOf(tools::makeRampX(4, 4), PngColour::Rgba);
    colour.samples[10] = 1;  // the blue of the third pixel
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"a Targa", testing::targaBytes(2, 2, {1, 2, 3, 4}),
         "Not a PNG image.\n\nThe file doesn't begin with the PNG signature."},
        {"cut in the image header", cut(grey, 20),
         "File truncated.\n\nThe PNG file ends inside its image header."},
        {"cut in the image data", cut(grey, 60),
         "File truncated.\n\nThe PNG data ends after 60 bytes."},
        {"cut before its end chunk", cut(grey, grey.size() - 12),
         "File truncated.\n\nThe PNG data ends after " + std::to_string(grey.size() - 12) +
             " bytes."},
        {"image data longer than the picture needs", withLength(grey, 0x7FFFFFF0),
         "PNG file corrupted.\n\nIts image data is longer than a 24 x 24 picture can need."},
        {"a chunk longer than the format allows", longChunk,
         "PNG file corrupted.\n\nA chunk is longer than 2147483647 bytes."},
        {"broken compressed data", badZlib,
         "PNG file corrupted.\n\nThe decoder stopped at: bad zlib header."},
        {"one pixel in colour", tools::encodePng(colour),
         "Heightfield has colour; save it as greyscale."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeightfieldImage image;
        MemorySource source(c.bytes);
        RecordingMessages messages;
        EXPECT_FALSE(readPng(image, source, messages));
        EXPECT_FALSE(image.loaded);
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
    }
}

// Image data may be split into chunks of any length, none at all included.
TEST(PngReader, EmptyDataChunksAddNothing) {
    const auto grey =
        tools::encodePng(tools::pngPictureOf(tools::makeRampY(5, 4), PngColour::Grey));
    auto split = grey;
    const std::uint8_t empty[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    split.insert(split.begin() + kFirstDataChunk, std::begin(empty), std::end(empty));
    HeightfieldImage image;
    MemorySource source(split);
    RecordingMessages messages;
    ASSERT_TRUE(readPng(image, source, messages)) << ::testing::PrintToString(messages.messages);
    const HeightfieldImage plain = testing::loadedImage(5, 4, tools::makeRampY(5, 4).pixels);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(image.sample(row, 2), plain.sample(row, 2));
}

TEST(PngReader, TheDialogsStoreKeepsItsLimit) {
    HeightfieldImage image;
    ASSERT_TRUE(image.allocateBuffer());
    MemorySource source(
        tools::encodePng(tools::pngPictureOf(tools::makeHills(512, 512), PngColour::Grey)));
    RecordingMessages messages;
    EXPECT_FALSE(readPng(image, source, messages));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Image too large.\n\n512 x 512 pixels; "
                                                          "at most 261358 pixels fit."});
}

TEST(RawReader, OneByteSamplesWhenTheFileHoldsOneBytePerSample) {
    HeightfieldImage image;
    MemorySource source({0, 51, 255, 7, 8, 9});
    RecordingMessages messages;
    ASSERT_TRUE(readRaw(image, source, RawLayout{3, 2, false}, messages));
    EXPECT_EQ(image.bytesPerSample, 1);
    EXPECT_EQ(image.largestValue, 255u);
    EXPECT_EQ(
        (std::vector<std::uint32_t>{image.sample(0, 1), image.sample(0, 2), image.sample(1, 0)}),
        (std::vector<std::uint32_t>{51, 255, 7}));
}

TEST(RawReader, OtherSizesAndReadErrorsAreRefused) {
    const struct {
        std::size_t size;
        bool readError;
        const char* message;
    } cases[] = {
        {5, false,
         "RAW file size doesn't match.\n\nThe file has 5 bytes; 3 x 2 samples need 12 bytes "
         "(16-bit) or 6 bytes (8-bit)."},
        {9, false,
         "RAW file size doesn't match.\n\nThe file has 9 bytes; 3 x 2 samples need 12 bytes "
         "(16-bit) or 6 bytes (8-bit)."},
        {13000, false,
         "RAW file size doesn't match.\n\nThe file has 13000 bytes; 3 x 2 samples need 12 bytes "
         "(16-bit) or 6 bytes (8-bit)."},
        {12, true, "File corrupted.\n\n12 bytes read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        HeightfieldImage image;
        MemorySource source(std::vector<std::uint8_t>(c.size, 1), c.readError);
        RecordingMessages messages;
        EXPECT_FALSE(readRaw(image, source, RawLayout{3, 2, false}, messages));
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
    }
}

}  // namespace
}  // namespace morvane
