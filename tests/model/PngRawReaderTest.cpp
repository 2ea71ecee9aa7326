#include <gtest/gtest.h>

#include <algorithm>

#include "ImageWriters.h"
#include "PngCrafting.h"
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
            SCOPED_TRACE(std::string(source.name) + (fixedStore ? ", fixed store" : ""));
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

using testing::Bytes;
using testing::kFirstChunk;
using testing::kFirstChunkData;
using testing::pngChunk;
using testing::PngLayout;
using testing::pngOfRows;

Bytes withLength(Bytes bytes, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) bytes[kFirstChunk + i] = std::uint8_t(length >> (24 - 8 * i));
    return bytes;
}

Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes withByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

Bytes flipped(Bytes bytes, std::size_t at) {
    bytes[at] ^= 0xFF;
    return bytes;
}

// `chunk` put in before the file's last chunk, its end chunk.
Bytes beforeTheEnd(Bytes bytes, const Bytes& chunk) {
    bytes.insert(bytes.end() - 12, chunk.begin(), chunk.end());
    return bytes;
}

// `rows` deflated, then each byte of the zlib stream's Adler-32 turned over.
Bytes withAdlerTurned(const PngLayout& layout, const Bytes& rows) {
    Bytes stream = testing::zlibStream(rows);
    for (std::size_t i = stream.size() - 4; i < stream.size(); ++i) stream[i] ^= 0xFF;
    return testing::pngFile(layout, {pngChunk(png::kImageData, stream)});
}

std::string loadMessage(const Bytes& bytes) {
    HeightfieldImage image;
    MemorySource source(bytes);
    RecordingMessages messages;
    const bool loaded = readPng(image, source, messages);
    EXPECT_EQ(loaded, image.loaded);
    if (loaded) return "loaded";
    return messages.messages.size() == 1 ? messages.messages[0] : "several messages";
}

TEST(PngReader, RefusesWhatIsNotAWholeGreyPicture) {
    const auto grey =
        tools::encodePng(tools::pngPictureOf(tools::makeHills(24, 24), PngColour::Grey));
    auto longChunk = grey;
    const std::uint8_t text[8] = {0xFF, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't'};
    longChunk.insert(longChunk.begin() + kFirstChunk, std::begin(text), std::end(text));
    tools::PngPicture colour = tools::pngPictureOf(tools::makeRampX(4, 4), PngColour::Rgba);
    colour.samples[10] = 1;  // the blue of the third pixel
    // 16 x 16 grey pixels: 16 rows of a filter-type byte and 16 values.
    const PngLayout small{16, 16};
    const Bytes rows(16 * 17, 0);
    const Bytes shortRows(100, 0);
    const Bytes badFilter = withByte(rows, 17 * 3, 5);
    const struct {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"an empty file", {}, "The file is empty."},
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
         "PNG file corrupted: its image data is longer than 24 x 24 pixels can need."},
        {"a chunk longer than the format allows", longChunk,
         "PNG file corrupted: a chunk is longer than 2147483647 bytes."},
        {"broken compressed data", testing::withCrcsFixed(withByte(grey, kFirstChunkData, 0)),
         "PNG file corrupted: the compressed image data is broken (incorrect header check)."},
        {"one pixel in colour", tools::encodePng(colour),
         "Heightfield has colour; save it as greyscale."},
        {"a byte of the image header changed", flipped(grey, 19),
         "PNG file corrupted: the CRC of chunk IHDR doesn't match its data."},
        {"a byte of the image data changed", flipped(grey, kFirstChunkData + 20),
         "PNG file corrupted: the CRC of chunk IDAT doesn't match its data."},
        {"a text chunk's CRC wrong after the data",
         beforeTheEnd(grey, flipped(pngChunk("tEXt", {'a', 0, 'b'}), 11)),
         "PNG file corrupted: the CRC of chunk tEXt doesn't match its data."},
        {"the image data's Adler-32 wrong", withAdlerTurned(small, rows),
         "PNG file corrupted: the image data's Adler-32 checksum doesn't match."},
        {"image data inflating to 64 MiB more than 16 x 16 pixels",
         testing::pngFile(small, {pngChunk(png::kImageData, testing::zlibStream(rows, 64 << 20))}),
         "PNG file corrupted: the image data inflates to more than the 272 bytes that 16 x 16 "
         "pixels "
         "need."},
        {"image data inflating to too little", pngOfRows(small, shortRows),
         "PNG file corrupted: the image data ends after 100 of the 272 bytes that 16 x 16 pixels "
         "need."},
        {"image data after the compressed stream",
         beforeTheEnd(pngOfRows(small, rows), pngChunk(png::kImageData, testing::zlibStream({0}))),
         "PNG file corrupted: the image data goes on after its compressed stream."},
        {"a row of filter type 5", pngOfRows(small, badFilter),
         "PNG file corrupted: row 3 has filter type 5, which doesn't exist."},
        {"an unknown critical chunk", pngOfRows(small, rows, {pngChunk("ABCD", {1})}),
         "PNG file corrupted: chunk ABCD is unknown and can't be skipped."},
        {"a palette picture without its palette", pngOfRows({16, 16, 8, 3}, rows),
         "PNG file corrupted: the palette picture has no palette."},
        {"no image data", testing::pngFile(small, {}),
         "PNG file corrupted: it ends before its image data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadMessage(c.bytes), c.message);
    }
}

// Every colour type at every bit depth: those the format allows load, the others are
// refused; so are the methods that don't exist.
TEST(PngReader, TakesTheBitDepthsEachColourTypeAllows) {
    const struct {
        unsigned colourType;
        unsigned channels;
        std::vector<unsigned> allowed;
    } types[] = {{0, 1, {1, 2, 4, 8, 16}},
                 {2, 3, {8, 16}},
                 {3, 1, {1, 2, 4, 8}},
                 {4, 2, {8, 16}},
                 {6, 4, {8, 16}}};
    for (const auto& type : types) {
        for (const unsigned depth : {1u, 2u, 4u, 8u, 16u}) {
            SCOPED_TRACE("colour type " + std::to_string(type.colourType) + ", " +
                         std::to_string(depth) + " bits");
            const PngLayout layout{3, 2, depth, type.colourType};
            const Bytes row(1 + (3 * type.channels * depth + 7) / 8, 0);
            Bytes rows = row;
            rows.insert(rows.end(), row.begin(), row.end());
            const std::vector<Bytes> palette = {testing::greyPalette(1)};
            const Bytes file =
                pngOfRows(layout, rows, type.colourType == 3 ? palette : std::vector<Bytes>{});
            const bool allowed =
                std::find(type.allowed.begin(), type.allowed.end(), depth) != type.allowed.end();
            EXPECT_EQ(loadMessage(file),
                      allowed
                          ? "loaded"
                          : "PNG file corrupted: colour type " + std::to_string(type.colourType) +
                                " can't have a bit depth of " + std::to_string(depth) + ".");
        }
    }
    const struct {
        PngLayout layout;
        const char* message;
    } methods[] = {
        {{1, 1, 8, 5}, "PNG file corrupted: colour type 5 doesn't exist."},
        {{1, 1, 8, 0, 1}, "PNG file corrupted: compression method 1 doesn't exist."},
        {{1, 1, 8, 0, 0, 1}, "PNG file corrupted: filter method 1 doesn't exist."},
        {{1, 1, 8, 0, 0, 0, 2}, "PNG file corrupted: interlace method 2 doesn't exist."},
    };
    for (const auto& m : methods) {
        EXPECT_EQ(loadMessage(pngOfRows(m.layout, {0, 0})), m.message);
    }
}

// The first index past the palette is named, at 8 bits and packed below it, interlaced
// or not; an index inside it loads.
TEST(PngReader, RefusesAPaletteIndexPastThePalette) {
    const struct {
        const char* name;
        PngLayout layout;
        unsigned entries;
        Bytes rows;
        std::string message;
    } cases[] = {
        {"8 bits",
         {4, 1, 8, 3},
         4,
         {0, 0, 3, 4, 9},
         "Palette index 4 is past the palette's 4 entries."},
        {"2 bits",
         {4, 1, 2, 3},
         3,
         {0, 0x1B},  // indexes 0, 1, 2, 3
         "Palette index 3 is past the palette's 3 entries."},
        {"8 bits, interlaced",
         {2, 1, 8, 3, 0, 0, 1},
         2,
         {0, 1, 0, 7},
         "Palette index 7 is past the palette's 2 entries."},
        {"inside the palette", {4, 1, 8, 3}, 4, {0, 0, 3, 2, 1}, "loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadMessage(pngOfRows(c.layout, c.rows, {testing::greyPalette(c.entries)})),
                  c.message);
    }
}

// What libpng writes in every layout: each bit depth, each filter type on every row, and
// Adam7 interlacing, give back the samples they were made of. Rows longer than the
// reader's piece (65,520 bytes) are unfiltered across the pieces' seams.
TEST(PngReader, EveryLayoutGivesBackItsSamples) {
    const struct {
        const char* name;
        int width, height;
        PngColour colour;
        int depth;
        bool interlaced;
        int filter;
    } layouts[] = {
        {"grey, 1 bit", 13, 11, PngColour::Grey, 1, false, -1},
        {"grey, 2 bits, interlaced", 13, 11, PngColour::Grey, 2, true, -1},
        {"grey, 4 bits", 13, 11, PngColour::Grey, 4, false, -1},
        {"palette, 4 bits, interlaced", 13, 11, PngColour::Palette, 4, true, -1},
        {"grey, no filter", 13, 11, PngColour::Grey, 8, false, 0},
        {"grey, sub", 13, 11, PngColour::Grey, 8, false, 1},
        {"grey, up", 13, 11, PngColour::Grey, 8, false, 2},
        {"grey, average", 13, 11, PngColour::Grey, 8, false, 3},
        {"grey, Paeth", 13, 11, PngColour::Grey, 8, false, 4},
        {"grey, interlaced", 13, 11, PngColour::Grey, 8, true, -1},
        {"grey with alpha, 16 bits, interlaced", 13, 11, PngColour::GreyAlpha, 16, true, 4},
        {"colour with alpha, 16 bits, average", 13, 11, PngColour::Rgba, 16, false, 3},
        {"colour, 16 bits, Paeth, longer than a piece", 3700, 3, PngColour::Rgb, 16, false, 4},
        {"colour with alpha, 8 bits, sub, longer than a piece", 16500, 2, PngColour::Rgba, 8, false,
         1},
        {"grey, 1 bit, Paeth, longer than a piece", 530000, 2, PngColour::Grey, 1, false, 4},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const int top = (1 << layout.depth) - 1;
        const tools::Heightmap noise = tools::makeNoise(layout.width, layout.height, 7);
        DeepHeightmap map;
        map.width = layout.width;
        map.height = layout.height;
        for (const std::uint8_t value : noise.pixels) {
            map.pixels.push_back(
                std::uint16_t(layout.depth == 16 ? value * 257 : value % (top + 1)));
        }
        tools::PngPicture picture = tools::pngPictureOf(map, layout.colour);
        picture.bitDepth = layout.depth;
        picture.interlaced = layout.interlaced;
        picture.filter = layout.filter;
        if (layout.colour == PngColour::Palette) picture.palette.resize(top + 1);
        HeightfieldImage image;
        MemorySource source(tools::encodePng(picture));
        RecordingMessages messages;
        ASSERT_TRUE(readPng(image, source, messages))
            << ::testing::PrintToString(messages.messages);
        // Below 8 bits, grey widens to 8 (1 to 255); a palette's entries are its greys.
        const int widen = layout.depth < 8 && layout.colour == PngColour::Grey ? 255 / top : 1;
        int wrong = 0;
        for (int row = 0; row < layout.height; ++row) {
            for (int column = 0; column < layout.width; ++column) {
                const std::uint32_t expected =
                    map.pixels[std::size_t(layout.height - 1 - row) * layout.width + column] *
                    widen;
                wrong += image.sample(row, column) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// As wide as the pixel limit allows, one row: the whole row is held once, and nothing
// in the decoder counts it in 32 bits.
TEST(PngReader, APictureAsWideAsThePixelLimitLoads) {
    if (kMaxLargeImagePixels < (std::uint64_t{1} << 28)) GTEST_SKIP() << "32-bit build";
    const std::uint32_t width = std::uint32_t{1} << 28;
    Bytes rowStart = {1, 200};  // sub: the first pixel 200, each after it the same
    const Bytes file = testing::pngFile(
        {width, 1}, {pngChunk(png::kImageData, testing::zlibStream(rowStart, width - 1))});
    HeightfieldImage image;
    MemorySource source(file);
    RecordingMessages messages;
    ASSERT_TRUE(readPng(image, source, messages)) << ::testing::PrintToString(messages.messages);
    EXPECT_EQ(image.width, std::int32_t(width));
    EXPECT_EQ(image.sample(0, 0), 200u);
    EXPECT_EQ(image.sample(0, width - 1), 200u);
}

// Image data may be split into chunks of any length, none at all included.
TEST(PngReader, EmptyDataChunksAddNothing) {
    const auto grey =
        tools::encodePng(tools::pngPictureOf(tools::makeRampY(5, 4), PngColour::Grey));
    auto split = grey;
    const Bytes empty = pngChunk(png::kImageData, {});
    split.insert(split.begin() + kFirstChunk, empty.begin(), empty.end());
    HeightfieldImage image;
    MemorySource source(split);
    RecordingMessages messages;
    ASSERT_TRUE(readPng(image, source, messages)) << ::testing::PrintToString(messages.messages);
    const HeightfieldImage plain = testing::loadedImage(5, 4, tools::makeRampY(5, 4).pixels);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(image.sample(row, 2), plain.sample(row, 2));
}

TEST(PngReader, TheFixedStoreKeepsItsLimit) {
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

// Gives `byte` for ever, as /dev/zero or `yes` does, and counts what it gave.
class EndlessSource : public ByteSource {
  public:
    std::size_t read(std::uint8_t* destination, std::size_t capacity) override {
        std::fill(destination, destination + capacity, std::uint8_t('y'));
        given += capacity;
        return capacity;
    }
    bool readFailed() const override { return false; }
    std::uint64_t given = 0;
};

// What is read stops one byte past the 16-bit samples, so that a source without an end
// is refused too.
TEST(RawReader, OtherSizesAndReadErrorsAreRefused) {
    const std::uint64_t endless = ~std::uint64_t{0};
    const struct {
        std::uint64_t size;
        bool readError;
        const char* message;
    } cases[] = {
        {0, false, "The file is empty."},
        {5, false,
         "RAW file size doesn't match.\n\nThe file has 5 bytes; 3 x 2 samples need 12 bytes "
         "(16-bit) or 6 bytes (8-bit)."},
        {9, false,
         "RAW file size doesn't match.\n\nThe file has 9 bytes; 3 x 2 samples need 12 bytes "
         "(16-bit) or 6 bytes (8-bit)."},
        {13, false,
         "RAW file size doesn't match.\n\nThe file has more than 12 bytes; 3 x 2 samples need 12 "
         "bytes (16-bit) or 6 bytes (8-bit)."},
        {endless, false,
         "RAW file size doesn't match.\n\nThe file has more than 12 bytes; 3 x 2 samples need 12 "
         "bytes (16-bit) or 6 bytes (8-bit)."},
        {12, true, "File corrupted.\n\n12 bytes read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        HeightfieldImage image;
        EndlessSource forEver;
        MemorySource file(std::vector<std::uint8_t>(c.size == endless ? 0 : c.size, 1),
                          c.readError);
        ByteSource& source = c.size == endless ? static_cast<ByteSource&>(forEver) : file;
        RecordingMessages messages;
        EXPECT_FALSE(readRaw(image, source, RawLayout{3, 2, false}, messages));
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
        if (c.size == endless) {
            EXPECT_EQ(forEver.given, 13u);
        }
    }
}

}  // namespace
}  // namespace morvane
