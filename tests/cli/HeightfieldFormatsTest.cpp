// The command line's heightfield formats, run as a program: one picture written in
// every form the readers take gives the plain Targa's map and preview byte for byte;
// 16-bit PNG and RAW give the heights worked out by hand; refusals write nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ImageWriters.h"
#include "PngCrafting.h"
#include "TargaWriter.h"
#include "TestFolder.h"

namespace fs = std::filesystem;
using namespace morvane::tools;

namespace {

// What one run left behind: the exit code, or -1 if the shell did not exit normally, standard
// output byte for byte, and standard error with plain line ends.
struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Reads in binary, since maps hold CR LF and previews are PNG files. A file that cannot be opened
// gives an empty string, so callers that compare two results must first make sure there is
// something in them.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Inside single quotes the shell takes every character literally except the single quote itself.
// That one closes the quotes, stands escaped and opens them again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Judges by ".exe" anywhere in the command. The answer picks the pixel limit the messages must
// name and skips the source that works only natively.
bool underWine() {
    const char* command = std::getenv("MORVANE_CLI_COMMAND");
    return command != nullptr && std::string(command).find(".exe") != std::string::npos;
}

// Holds one folder per test and runs the program in a shell. Tests write their pictures with
// file(), pass the returned path through quoted() and read the outcome from run().
class HeightfieldFormatsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* command = std::getenv("MORVANE_CLI_COMMAND");
        // A fatal failure in SetUp keeps the test's body from running, so no test goes on with an
        // empty command.
        ASSERT_NE(command, nullptr) << "MORVANE_CLI_COMMAND names the program under test";
        program = command;
    }

    // `prefix` comes before the program on the shell's line (a pipe into it, a timeout).
    ProgramRun run(const std::string& arguments, const std::string& prefix = "") {
        // The output is caught in two files inside the test's folder, read back below and then
        // removed.
        const fs::path out = folder / ".stdout";
        const fs::path err = folder / ".stderr";
        // The program is left unquoted because the variable may hold a whole command of several
        // words. When the prefix is a pipe, the redirections belong to the last command in it,
        // which is the program.
        const std::string line = prefix + program + " " + arguments + " >" + quoted(out.string()) +
                                 " 2>" + quoted(err.string());
        // The line already holds quoted paths and is quoted once more as a whole, so that it
        // reaches the inner shell as a single argument.
        const int status = std::system(("sh -c " + quoted(line)).c_str());
        std::string errText = readFile(err);
        // Drops the CR of each CR LF, so that the expected messages can be written with plain line
        // ends for both builds. Standard output is left alone, since a map's own CR LF must be
        // compared.
        for (std::size_t at; (at = errText.find("\r\n")) != std::string::npos;)
            errText.erase(at, 1);
        // A run stopped by the timeout prefix gives 124, which differs from the codes the tests
        // expect, so a hang shows as a failure.
        ProgramRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), errText};
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    // Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void
    // function. A failed write is thus reported, and the path is returned all the same.
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = folder / name;
        EXPECT_TRUE(writeFile(path.string(), bytes));
        return path.string();
    }

    std::string program;
    // Must be declared before `folder`, which is a reference to its path: members are initialised
    // in the order of their declaration.
    morvane::testing::TestFolder testFolder{"formats"};
    const fs::path& folder = testFolder.path();
};

// 13 x 9 pixels (file row order, bottom-up), 0 and 255 among them, and a run of 77
// from the end of one row into the next so that run-length packets cross the row end.
Heightmap picture() {
    Heightmap map;
    map.width = 13;
    map.height = 9;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            // The product term makes the rows more than shifted copies of each other. For example,
            // x = 2 and y = 3 give 74 + 273 + 6 = 353, which is stored as 97.
            map.pixels.push_back(static_cast<std::uint8_t>((x * 37 + y * 91 + x * y) % 256));
        }
    }
    map.pixels[0] = 0;
    map.pixels[20] = 255;
    // Pixels 22 to 29 are the last four of the second stored row, 22 to 25, and the first four of
    // the third, 26 to 29.
    std::fill(map.pixels.begin() + 22, map.pixels.begin() + 30, 77);
    return map;
}

// The same picture with values 0..15, for a 16-entry colour map.
Heightmap lowPicture() {
    Heightmap map = picture();
    // 255 becomes 15 and 77 becomes 4, so the run across the row end survives and no index reaches
    // past 16 entries.
    for (std::uint8_t& value : map.pixels) value = value / 16;
    return map;
}

// Types 1, 2 and 3 are colour-mapped, true colour and greyscale; 9 and 11 are the run-length forms
// of 1 and 3. Types without a colour map pass 0 for its length and entry size. The pixel depth
// keeps its default, and tests that need another set it afterwards.
TargaLayout targaLayout(int type, int idLength, int mapLength, int entryBits, bool topDown) {
    TargaLayout layout;
    layout.imageType = type;
    layout.idLength = idLength;
    layout.colourMapLength = mapLength;
    layout.colourMapEntryBits = entryBits;
    layout.topDown = topDown;
    return layout;
}

// Turns a layout into an encoder for the table of forms. The layout is captured by value because
// the returned function is called long after the argument is gone.
std::function<std::vector<std::uint8_t>(const Heightmap&)> targa(const TargaLayout& layout) {
    return [layout](const Heightmap& map) { return encodeTargaAs(map, layout); };
}

// The PNG counterpart of targa(): the colour form is fixed now, the picture comes later.
std::function<std::vector<std::uint8_t>(const Heightmap&)> png(PngColour colour) {
    return [colour](const Heightmap& map) { return encodePng(pngPictureOf(map, colour)); };
}

// Rows from the picture's top, one byte each.
std::vector<std::uint8_t> raw8(const Heightmap& map) {
    std::vector<std::uint8_t> bytes;
    // A Heightmap stores its bottom row first, so the last stored row is the picture's top. For 13
    // x 9 pixels the output begins with pixel 104, the start of row 8.
    for (int y = map.height - 1; y >= 0; --y) {
        const auto row = map.pixels.begin() + std::ptrdiff_t(y) * map.width;
        bytes.insert(bytes.end(), row, row + map.width);
    }
    return bytes;
}

// Every form is compared with a plain Targa of the same picture, not with stored files, so the
// test shows that the readers agree whatever the map writer produces.
TEST_F(HeightfieldFormatsTest, EveryFormGivesThePlainTargasMapAndPreview) {
    // `lowValues` picks the picture whose values fit a 16-entry colour map, and `options` carries
    // what a form cannot say itself: RAW has no header, so its size is given by hand.
    const struct {
        const char* name;
        const char* file;
        std::function<std::vector<std::uint8_t>(const Heightmap&)> encode;
        bool lowValues;
        const char* options;
    } forms[] = {
        {"Targa stored top-down", "top-down.tga", targa(targaLayout(1, 0, 256, 24, true)), false,
         ""},
        {"Targa with an image ID", "id.tga", targa(targaLayout(1, 32, 256, 24, false)), false, ""},
        {"Targa with a 16-entry colour map", "map16.tga", targa(targaLayout(1, 0, 16, 24, false)),
         true, ""},
        {"Targa with 32-bit colour-map entries", "entries32.tga",
         targa(targaLayout(1, 0, 256, 32, false)), false, ""},
        {"greyscale Targa", "grey.tga", targa(targaLayout(3, 0, 0, 0, false)), false, ""},
        {"run-length colour-mapped Targa", "rle9.tga", targa(targaLayout(9, 0, 256, 24, false)),
         false, ""},
        {"run-length greyscale Targa", "rle11.tga", targa(targaLayout(11, 0, 0, 0, false)), false,
         ""},
        {"run-length greyscale Targa, top-down", "rle11-top.tga",
         targa(targaLayout(11, 7, 0, 0, true)), false, ""},
        {"8-bit grey PNG", "grey.png", png(PngColour::Grey), false, ""},
        {"grey PNG with alpha", "grey-alpha.png", png(PngColour::GreyAlpha), false, ""},
        {"grey-palette PNG", "palette.png", png(PngColour::Palette), false, ""},
        {"colour PNG with equal channels", "rgb.png", png(PngColour::Rgb), false, ""},
        {"colour PNG with alpha, equal channels", "rgba.png", png(PngColour::Rgba), false, ""},
        {"8-bit RAW", "picture.raw", raw8, false, "--raw 13x9"},
    };
    // 12 x 8 cells have 13 x 9 vertices, one for each pixel, so a single misplaced pixel shows. 5
    // x 7 cells fall between pixels and test interpolation, together with another range of
    // heights.
    const std::string settings[] = {"--fields-x 12 --fields-y 8 --no-interpolate",
                                    "--fields-x 5 --fields-y 7 --z-low -300 --z-high 1000"};
    // Gets map and preview from one run, the map by standard output and the preview by file, and
    // returns them as a pair that can be compared in one step. Any warning fails the check.
    const auto outputs = [&](const std::string& image, const std::string& options,
                             const std::string& setting) {
        const std::string preview = (folder / "preview.png").string();
        const ProgramRun result = run(quoted(image) + " " + options + " " + setting +
                                      " -o - --preview " + quoted(preview));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return std::make_pair(result.out, readFile(preview));
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const Heightmap map = form.lowValues ? lowPicture() : picture();
        // Written anew for each form, because the reference must hold the same picture, low values
        // included.
        const std::string plain = file("plain.tga", encodeTarga(map));
        const std::string image = file(form.file, form.encode(map));
        for (const std::string& setting : settings) {
            SCOPED_TRACE(setting);
            const auto expected = outputs(plain, "", setting);
            // Two empty results would be equal, so the comparison counts only once the reference
            // is known to hold a real map.
            ASSERT_GT(expected.first.size(), 1000u);
            EXPECT_EQ(outputs(image, form.options, setting), expected);
        }
    }
}

// Samples whose heights are the samples themselves with Z low 0 and Z high 65535: on a
// 3 x 3 picture, vertex (x, y) of a 2 x 2 grid takes the sample at column x of row y from
// the picture's top.
DeepHeightmap deepPicture() {
    // The values are chosen to expose a loss of precision or a swap of bytes: 7, 9, 11 and 13 all
    // have a high byte of 0, while 300 and 40000 need both bytes.
    DeepHeightmap map;
    map.width = 3;
    map.height = 3;
    map.pixels = {40000, 17, 65535, 9, 11, 13, 1, 7, 300};  // file row order: bottom row first
    return map;
}

// With heights from 0 to 65535, a sample s lies at s x 65535 / 65535 = s, so the map can be
// checked against the samples by eye. All forms must also give one and the same map.
TEST_F(HeightfieldFormatsTest, SixteenBitPngAndRawGiveTheSampleHeights) {
    const DeepHeightmap map = deepPicture();
    // The RAW forms differ only in byte order, which the file cannot tell; the big-endian one
    // needs its option.
    const struct {
        const char* name;
        std::string image;
        const char* options;
    } forms[] = {
        {"16-bit grey PNG", file("deep.png", encodePng(pngPictureOf(map, PngColour::Grey))), ""},
        {"16-bit colour PNG", file("deep-rgb.png", encodePng(pngPictureOf(map, PngColour::Rgb))),
         ""},
        {"little-endian RAW", file("deep.r16", encodeRaw16(map, false)), "--raw 3x3"},
        {"big-endian RAW", file("deep-be.raw", encodeRaw16(map, true)),
         "--raw 3x3 --raw-big-endian"},
    };
    std::string first;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const ProgramRun result = run(quoted(form.image) + " " + form.options +
                                      " -o - --fields-x 2 --fields-y 2 --no-interpolate "
                                      "--z-low 0 --z-high 65535");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The north-west, north-east, south-west and south-east corners, and the middle.
        for (const char* point : {"( 0 0 1 )", "( 128 0 300 )", "( 0 -128 40000 )",
                                  "( 128 -128 65535 )", "( 64 -64 11 )"}) {
            // Cells are 64 units wide by default and y falls towards the south, so the corner
            // opposite the origin is at 128 -128. The middle vertex carries the middle sample, 11.
            EXPECT_NE(result.out.find(point), std::string::npos) << point;
        }
        // The first form sets the reference. The named points cover five of the nine vertices;
        // comparing whole maps covers the rest for the later forms.
        if (first.empty()) first = result.out;
        EXPECT_EQ(result.out, first);
    }
}

TEST_F(HeightfieldFormatsTest, ImagesLargerThanTheDialogTakesLoad) {
    DeepHeightmap deep;
    // Asserted because the pattern is asked for by name and the call reports whether it could be
    // made; without it there is no picture to encode.
    ASSERT_TRUE(makeDeepPattern("hills", 700, 400, 1, deep));
    const std::string images[] = {
        file("large.tga", encodeTarga(makeHills(700, 400))),
        file("large.png", encodePng(pngPictureOf(deep, PngColour::Grey)))};
    for (const std::string& image : images) {
        SCOPED_TRACE(image);
        const ProgramRun result = run(quoted(image) + " -o - --summary");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The map takes standard output, so the summary is looked for on standard error.
        EXPECT_NE(result.err.find("from a 700 x 400 heightfield"), std::string::npos) << result.err;
    }
}

// A PNG whose header claims the given size; nothing past the header is needed to refuse it.
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = encodePng(pngPictureOf(makeRampX(4, 4), PngColour::Grey));
    // The signature, the chunk's length and its type take 16 bytes; the width follows at 16 and
    // the height at 20, highest byte first. 20000 is 4E20 in hexadecimal and becomes 00 00 4E 20.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    // The header has changed, so its CRC must be computed again. Otherwise the checksum would be
    // refused before the size is considered.
    return morvane::testing::withCrcsFixed(bytes);
}

// 16 x 16 grey pixels of 8 bits: rows of a filter-type byte and 16 zeros, and a header
// of the given colour type and depth.
std::vector<std::uint8_t> smallPng(unsigned colourType, unsigned depth) {
    // Each of the 16 rows has 17 bytes, hence 16 x 17. For the forms the tests ask for, the data
    // need not fit the header: the bit depth is refused for that colour type.
    return morvane::testing::pngOfRows({16, 16, depth, colourType},
                                       std::vector<std::uint8_t>(16 * 17, 0));
}

// Flipping all eight bits changes the byte whatever it was. The bytes are taken by value, so the
// caller's picture stays whole for other rows.
std::vector<std::uint8_t> flipped(std::vector<std::uint8_t> bytes, std::size_t at) {
    bytes[at] ^= 0xFF;
    return bytes;
}

// Image data that inflates to 16 MiB where 64 x 64 pixels take 4,160 bytes.
std::vector<std::uint8_t> pngBomb() {
    using namespace morvane::testing;
    // Each row is a filter byte and 64 pixels, so the limit is 64 x 65 = 4160 bytes. The reader
    // must stop there instead of inflating the rest.
    return pngFile({64, 64}, {pngChunk(morvane::png::kImageData, zlibStream({}, 16 << 20))});
}

std::vector<std::uint8_t> adlerTurned() {
    using namespace morvane::testing;
    Bytes stream = zlibStream(Bytes(16 * 17, 0));
    // A zlib stream ends with its Adler-32, so the last byte belongs to the checksum and the
    // pixels stay intact. It is changed before the chunk is built, which leaves the chunk's CRC
    // out of the matter.
    stream.back() ^= 0xFF;
    return pngFile({16, 16}, {pngChunk(morvane::png::kImageData, stream)});
}

std::vector<std::uint8_t> indexPastThePalette() {
    using namespace morvane::testing;
    // One row of three pixels: the filter byte 0, then the indices 0, 1 and 2. The palette has
    // entries 0 and 1, so only the last pixel is out of range.
    return pngOfRows({3, 1, 8, 3}, {0, 0, 1, 2}, {greyPalette(2)});
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

PngPicture colouredPalette() {
    PngPicture picture = pngPictureOf(makeRampX(4, 4), PngColour::Palette);
    // Colours an entry that the second pixel really uses, so the picture itself holds colour and
    // not just an idle part of the palette.
    picture.palette[picture.samples[1]] = {255, 0, 0};
    return picture;
}

// Covers files that are damaged, cut short, too large or of a kind that cannot serve as heights.
// Each must give exactly one line and exit code 1, with neither a map nor a preview.
TEST_F(HeightfieldFormatsTest, RefusalsNameTheProblemAndWriteNothing) {
    const Heightmap small = makeRampX(4, 4);
    TargaLayout trueColour = targaLayout(2, 0, 0, 0, false);
    // Two true colour pictures that differ in depth alone. The expected messages fix the order of
    // the checks: with 24 bits the depth is named, and the image type is reached only when the
    // depth is accepted.
    TargaLayout deepColour = trueColour;
    deepColour.depth = 24;
    TargaLayout deepGrey = targaLayout(3, 0, 0, 0, false);
    deepGrey.depth = 16;
    std::vector<std::uint8_t> overrun = encodeTargaAs(small, targaLayout(11, 0, 0, 0, false));
    // The layout has neither image ID nor colour map, so keeping 18 bytes keeps the header alone
    // and the packets begin right after it.
    overrun.resize(18);
    overrun.insert(overrun.end(), {0x8E, 9, 0x81, 9});  // 15 pixels of 16, then 2 more
    PngPicture colour = pngPictureOf(small, PngColour::Rgb);
    // With three samples to a pixel, sample 4 is the second pixel's green, which no longer equals
    // its red and blue.
    colour.samples[4] = 200;
    const std::vector<std::uint8_t> grey =
        encodePng(pngPictureOf(makeHills(40, 40), PngColour::Grey));
    const std::string mostPixels = underWine() ? "67108864" : "268435456";
    // Sizes in the messages can be worked out from the rows: 13 x 9 samples are 117 bytes, or 234
    // with two bytes each; a Targa cut to 20 bytes has 2 left after its header, one cut to 100 has
    // 82. 20000 x 20000 is 400000000 pixels, above the limit of either build.
    const struct {
        const char* name;
        std::string image;
        std::string options;
        std::string message;
    } cases[] = {
        {"true colour Targa", file("true.tga", encodeTargaAs(small, trueColour)), "",
         "Image type 2 (true colour) can't be used. Save the heightfield as 8-bit greyscale or "
         "colour-mapped."},
        {"24-bit true colour Targa", file("deep.tga", encodeTargaAs(small, deepColour)), "",
         "Color depth must be 8 bits/pixel. Image has 24 bits/pixel."},
        {"16-bit Targa", file("grey16.tga", encodeTargaAs(small, deepGrey)), "",
         "Color depth must be 8 bits/pixel. Image has 16 bits/pixel."},
        {"run-length overrun", file("overrun.tga", overrun), "",
         "File corrupted. A run-length packet reaches past the last of 4 x 4 pixels."},
        {"truncated PNG",
         file("cut.png", std::vector<std::uint8_t>(grey.begin(), grey.begin() + 200)), "",
         "File truncated. The PNG data ends after 200 bytes."},
        {"coloured PNG", file("colour.png", encodePng(colour)), "",
         "Heightfield has colour; save it as greyscale."},
        {"coloured palette", file("palette.png", encodePng(colouredPalette())), "",
         "Heightfield has colour; save it as greyscale."},
        {"Targa named as a PNG", file("targa.png", encodeTarga(small)), "",
         "Not a PNG image. The file doesn't begin with the PNG signature."},
        {"wrong RAW size", file("short.r16", std::vector<std::uint8_t>(100, 1)), "--raw 13x9",
         "RAW file size doesn't match. The file has 100 bytes; 13 x 9 samples need 234 bytes "
         "(16-bit) or 117 bytes (8-bit)."},
        {"PNG too large", file("huge.png", pngClaiming(20000, 20000)), "",
         "Image too large. 20000 x 20000 pixels; at most " + mostPixels + " pixels fit."},
        {"RAW too large", file("huge.r16", {1, 2}), "--raw 65535x65535",
         "Image too large. 65535 x 65535 pixels; at most " + mostPixels + " pixels fit."},
        {"PNG bomb", file("bomb.png", pngBomb()), "",
         "PNG file corrupted: the image data inflates to more than the 4160 bytes that 64 x 64 "
         "pixels "
         "need."},
        {"palette index past the palette", file("index.png", indexPastThePalette()), "",
         "Palette index 2 is past the palette's 2 entries."},
        {"PNG with a pixel byte changed",
         file("crc.png", flipped(grey, morvane::testing::kFirstChunkData + 30)), "",
         "PNG file corrupted: the CRC of chunk IDAT doesn't match its data."},
        {"PNG with a wrong Adler-32", file("adler.png", adlerTurned()), "",
         "PNG file corrupted: the image data's Adler-32 checksum doesn't match."},
        {"colour at 1 bit", file("rgb1.png", smallPng(2, 1)), "",
         "PNG file corrupted: colour type 2 can't have a bit depth of 1."},
        {"grey with alpha at 4 bits", file("ga4.png", smallPng(4, 4)), "",
         "PNG file corrupted: colour type 4 can't have a bit depth of 4."},
        {"colour with alpha at 1 bit", file("rgba1.png", smallPng(6, 1)), "",
         "PNG file corrupted: colour type 6 can't have a bit depth of 1."},
        {"Targa cut in its header", file("header.tga", cut(encodeTarga(small), 5)), "",
         "The file ends inside the header after 5 of 18 bytes."},
        {"Targa cut in its image ID",
         file("id.tga", cut(encodeTargaAs(small, targaLayout(3, 32, 0, 0, false)), 20)), "",
         "The file ends inside the image ID after 2 of 32 bytes."},
        {"Targa cut in its colour map", file("map.tga", cut(encodeTarga(small), 100)), "",
         "The file ends inside the colour map after 82 of 768 bytes."},
        {"empty Targa", file("empty.tga", {}), "", "The file is empty."},
        {"empty PNG", file("empty.png", {}), "", "The file is empty."},
        {"empty RAW", file("empty.r16", {}), "--raw 13x9", "The file is empty."},
    };
    const fs::path map = folder / "out.map";
    const fs::path preview = folder / "out.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs are asked for in the same run, so that neither can be written before the
        // picture has been accepted.
        const ProgramRun result =
            run(quoted(c.image) + " " + c.options + " -o " + quoted(map.string()) + " --preview " +
                quoted(preview.string()));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "morvane-cli: " + c.image + ": " + c.message + "\n");
        EXPECT_FALSE(fs::exists(map));
        EXPECT_FALSE(fs::exists(preview));
    }
}

// Sources that never end are read one byte past the samples, then refused; the timeout
// only stops a run that would hang. Under Wine, /dev/stdin is not the program's standard
// input (Wine's server opens it), so that row runs natively only.
TEST_F(HeightfieldFormatsTest, EndlessRawSourcesAreRefused) {
    const fs::path map = folder / "out.map";
    // The prefixes end with a blank, since run() puts the program directly after them.
    const struct {
        const char* path;
        const char* prefix;
        bool underWineToo;
    } sources[] = {
        {"/dev/zero", "timeout 60 ", true},
        {"/dev/stdin", "yes | timeout 60 ", false},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.path);
        if (underWine() && !source.underWineToo) continue;
        const ProgramRun result = run(
            std::string(source.path) + " --raw 10x10 -o " + quoted(map.string()), source.prefix);
        EXPECT_EQ(result.exitCode, 1);
        // 10 x 10 samples of two bytes take 200. A source that gives a 201st byte is known not to
        // match, so the message can say only "more than 200".
        EXPECT_EQ(result.err,
                  "morvane-cli: " + std::string(source.path) +
                      ": RAW file size doesn't match. The file has more than 200 bytes; "
                      "10 x 10 samples need 200 bytes (16-bit) or 100 bytes (8-bit).\n");
        EXPECT_FALSE(fs::exists(map));
    }
}

TEST_F(HeightfieldFormatsTest, RawOptionsAreCheckedAsUsage) {
    const std::string raw = file("samples.r16", std::vector<std::uint8_t>(8, 0));
    // A lone number, a zero side, a side beyond the range, a third side, a byte order without a
    // size, and no option at all: each is a fault of the command line, so the code is 2 and not 1.
    for (const char* options :
         {"--raw 2", "--raw 0x2", "--raw 2x70000", "--raw 2x2x2", "--raw-big-endian", ""}) {
        SCOPED_TRACE(options);
        const fs::path map = folder / "out.map";
        const ProgramRun result = run(quoted(raw) + " " + options + " -o " + quoted(map.string()));
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_FALSE(fs::exists(map));
    }
    // The same eight bytes load as 2 x 2 samples of 16 bits, which shows that the refusals above
    // came from the options and not from the file.
    EXPECT_EQ(run(quoted(raw) + " --raw 2x2 -o - ").exitCode, 0);
}

}  // namespace
