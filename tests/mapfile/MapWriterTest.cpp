#include <gtest/gtest.h>

#include "Files.h"
#include "PlannedLevels.h"
#include "StringSink.h"
#include "TestImages.h"
#include "mapfile/MapText.h"
#include "mapfile/MapWriter.h"

#include <array>
#include <cstdio>

namespace morvane {
namespace {

using testing::StringSink;

std::string readGolden(const char* name) {
    return testing::readFile(std::string(MORVANE_TEST_DATA) + "/" + name);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "bytes after the last CR LF";
    return lines;
}

using testing::ramp3x3Image;
using testing::ramp3x3Settings;

TEST(WriteMap, Ramp3x3ByteForByte) {
    StringSink sink;
    std::vector<std::int32_t> rows;
    const HeightfieldImage image = ramp3x3Image();
    ASSERT_TRUE(testing::writePlainMap(sink, ramp3x3Settings(), image, "e1u1/grass1_8",
                                       [&](std::int32_t row) { rows.push_back(row); }));
    const std::string golden = readGolden("ramp-3x3.map");
    ASSERT_EQ(golden.size(), 2795u);
    EXPECT_EQ(sink.text, golden);
    EXPECT_EQ(splitLines(sink.text).size(), 67u);
    EXPECT_EQ(rows, (std::vector<std::int32_t>{0, 1}));
}

TEST(MapWriter, LinesAndOneBrushAsTheMapHoldsThem) {
    // Brush 1 of the 3 x 3 ramp, written on its own.
    const MapPoint top[3] = {{0, -64, 8}, {64, 0, 16}, {64, -64, 24}};
    const MapPoint bottom[3] = {{0, -64, 0}, {64, 0, 8}, {64, -64, 16}};
    StringSink sink;
    MapWriter writer(sink);
    writer.writeLine("{");
    writer.writeBrush(1,
                      PrismBrush{{&top[0], &top[1], &top[2]}, {&bottom[0], &bottom[1], &bottom[2]}},
                      PrismFaces::all(FaceEnd("e1u1/grass1_8")));
    ASSERT_TRUE(writer.flush());
    const std::string golden = readGolden("ramp-3x3.map");
    const std::size_t brush = golden.find("// brush 1\r\n");
    const std::size_t next = golden.find("// brush 2\r\n");
    EXPECT_EQ(sink.text, "{\r\n" + golden.substr(brush, next - brush));
}

TEST(MapWriter, WidestNumbersAndLongestTextureInFull) {
    const MapPoint low(INT32_MIN, INT32_MIN, INT32_MIN);
    const MapPoint high(INT32_MAX, -INT32_MAX, -1000000000);
    const std::string texture(259, 'x');
    StringSink sink;
    MapWriter writer(sink);
    writer.writeBrush(INT32_MIN, PrismBrush{{&low, &high, &low}, {&high, &low, &high}},
                      PrismFaces::all(FaceEnd(texture)));
    ASSERT_TRUE(writer.flush());
    const std::string l = "( -2147483648 -2147483648 -2147483648 ) ";
    const std::string h = "( 2147483647 -2147483647 -1000000000 ) ";
    const std::string end = texture + " 0 0 0 1 1\r\n";
    EXPECT_EQ(sink.text, "// brush -2147483648\r\n{\r\n" + l + l + h + end + l + h + l + end + h +
                             l + h + end + l + h + l + end + h + h + l + end + "}\r\n");
    EXPECT_EQ((l + l + l + end).size(), 389u + 2u);  // the longest plane line, CR LF apart
}

TEST(WriteMap, GridShape) {
    const HeightfieldImage image = testing::loadedImage(9, 7, std::vector<std::uint8_t>(63, 100));
    const struct {
        int fieldsX, fieldsY, rowCalls;
    } cases[] = {{2, 2, 2}, {5, 3, 3}, {1, 4, 4}, {-3, 4, 4}, {0, 3, 3}, {4, 0, 0}, {4, -2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fieldsX) + " x " + std::to_string(c.fieldsY));
        GenerationSettings s = initialSettings();
        s.fieldsX = c.fieldsX;
        s.fieldsY = c.fieldsY;
        StringSink sink;
        std::vector<std::int32_t> rows;
        ASSERT_TRUE(testing::writePlainMap(sink, s, image, "e1u1/metal1_3",
                                           [&](std::int32_t row) { rows.push_back(row); }));
        const auto lines = splitLines(sink.text);
        const int cells = c.fieldsX > 0 && c.fieldsY > 0 ? c.fieldsX * c.fieldsY : 0;
        ASSERT_EQ(lines.size(), std::size_t(3 + 16 * cells));
        EXPECT_EQ(lines.front(), "{");
        EXPECT_EQ(lines[1], "\"classname\" \"worldspawn\"");
        EXPECT_EQ(lines.back(), "}");
        for (int brush = 0; brush < 2 * cells; ++brush) {
            EXPECT_EQ(lines[2 + 8 * brush], "// brush " + std::to_string(brush));
        }
        ASSERT_EQ(rows.size(), std::size_t(c.rowCalls));
        for (int row = 0; row < c.rowCalls; ++row) EXPECT_EQ(rows[row], row);
    }
}

TEST(WriteMap, TextureUnchangedAndZeroDepthKeepsAllPlanes) {
    const HeightfieldImage image = ramp3x3Image();
    GenerationSettings s = ramp3x3Settings();
    s.unitsZ = 0;
    StringSink sink;
    ASSERT_TRUE(testing::writePlainMap(sink, s, image, "e1u1/grass1_8", nullptr));
    const auto lines = splitLines(sink.text);
    // Brush 0 with no depth: its bottom points equal its top points.
    EXPECT_EQ(lines[4], "( 0 -64 8 ) ( 64 0 16 ) ( 64 0 16 ) e1u1/grass1_8 0 0 0 1 1");
    EXPECT_EQ(lines[8], "( 0 -64 8 ) ( 64 0 16 ) ( 0 0 0 ) e1u1/grass1_8 0 0 0 1 1");
    std::size_t textures = 0;
    for (std::size_t at = 0;
         (at = sink.text.find(" e1u1/grass1_8 0 0 0 1 1\r\n", at)) != std::string::npos; ++at) {
        ++textures;
    }
    EXPECT_EQ(textures, 8u * 5u);
}

TEST(WriteMap, ExtremeGridValuesFormatInFull) {
    // Near the ends of the 32-bit range, with the longest texture name.
    const HeightfieldImage image = testing::loadedImage(1, 1, {255});
    GenerationSettings s = initialSettings();
    s.fieldsX = s.fieldsY = 1;
    s.unitsX = INT32_MAX;
    s.unitsY = -INT32_MAX;
    s.zLow = 0;
    s.zHigh = -134217727;
    s.unitsZ = INT32_MAX - 134217727 - 1;
    s.unitsZ = -s.unitsZ;
    const std::string texture(259, 'x');
    StringSink sink;
    ASSERT_TRUE(testing::writePlainMap(sink, s, image, texture, nullptr));
    const auto lines = splitLines(sink.text);
    EXPECT_EQ(lines[2], "// brush 0");
    EXPECT_EQ(lines[4],
              "( 0 2147483647 -134217727 ) ( 2147483647 0 -134217727 ) "
              "( 2147483647 0 1879048192 ) " +
                  texture + " 0 0 0 1 1");
}

TEST(WriteMap, ReportsAFailingSinkAndStops) {
    const HeightfieldImage image = testing::loadedImage(9, 9, std::vector<std::uint8_t>(81, 3));
    GenerationSettings s = initialSettings();
    s.fieldsX = s.fieldsY = 200;
    testing::FailingSink sink;
    std::int32_t lastRow = -1;
    EXPECT_FALSE(
        testing::writePlainMap(sink, s, image, "t", [&](std::int32_t row) { lastRow = row; }));
    EXPECT_EQ(sink.writes, 1);
    EXPECT_LT(lastRow, 199);
}

// The three points of a plane line, and the normal (p1 - p2) x (p3 - p2) they give.
struct PlaneLine {
    std::int64_t p[3][3];
    std::array<std::int64_t, 3> normal() const {
        std::int64_t a[3], b[3];
        for (int k = 0; k < 3; ++k) a[k] = p[0][k] - p[1][k], b[k] = p[2][k] - p[1][k];
        return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }
};

PlaneLine parsePlaneLine(const std::string& line) {
    PlaneLine plane{};
    long long v[9];
    EXPECT_EQ(std::sscanf(line.c_str(), "( %lld %lld %lld ) ( %lld %lld %lld ) ( %lld %lld %lld )",
                          &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]),
              9)
        << line;
    for (int i = 0; i < 9; ++i) plane.p[i / 3][i % 3] = v[i];
    return plane;
}

TEST(MapWriter, BoxFacesPointOutwardWithTheirSurfaceFields) {
    StringSink sink;
    MapWriter writer(sink);
    writer.writeBox(7, BoxBrush{{-16, -48, -8}, {32, 16, 96}},
                    TextureEnds("e1u1/sky1", kSkySurface, MapFormat::Standard));
    ASSERT_TRUE(writer.flush());
    const auto lines = splitLines(sink.text);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "// brush 7");
    // West, east, south, north, bottom, top: each plane lies on its face, its normal
    // along the face's outward axis.
    const struct {
        int axis;
        std::int64_t at;
        int sign;
    } faces[] = {{0, -16, -1}, {0, 32, 1}, {1, -48, -1}, {1, 16, 1}, {2, -8, -1}, {2, 96, 1}};
    for (int f = 0; f < 6; ++f) {
        const std::string& line = lines[2 + f];
        SCOPED_TRACE(line);
        EXPECT_NE(line.find(" e1u1/sky1 0 0 0 1 1 0 4 0"), std::string::npos);
        const PlaneLine plane = parsePlaneLine(line);
        for (const auto& point : plane.p) EXPECT_EQ(point[faces[f].axis], faces[f].at);
        const auto n = plane.normal();
        for (int k = 0; k < 3; ++k) {
            if (k == faces[f].axis) {
                EXPECT_EQ(n[k] > 0 ? 1 : -1, faces[f].sign);
            } else {
                EXPECT_EQ(n[k], 0);
            }
        }
    }
}

// Valve 220 writes the axes the compilers choose for the standard format: by the normal's
// dominant axis, Z on ties, then X.
TEST(TextureEnds, Valve220WritesTheStandardFormatsAxes) {
    const TextureEnds ends("rock", std::nullopt, MapFormat::Valve220);
    const struct {
        std::array<double, 3> normal;
        const char* text;
    } cases[] = {
        {{0, 0, 1}, "rock [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\r\n"},
        {{0.3, -0.2, -1}, "rock [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\r\n"},
        {{1, 0, 1}, "rock [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\r\n"},
        {{-1, 1, 0}, "rock [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1\r\n"},
        {{0.5, -1, 0.2}, "rock [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\r\n"},
    };
    for (const auto& c : cases) {
        const FaceEnd& end = ends.facing(c.normal);
        EXPECT_EQ(std::string(end.text(), end.size()), c.text);
    }
    const TextureEnds standard("rock", kDetailSurface, MapFormat::Standard);
    const FaceEnd& end = standard.facing({0, 0, 1});
    EXPECT_EQ(std::string(end.text(), end.size()), "rock 0 0 0 1 1 134217728 0 0\r\n");
}

TEST(WriteLevel, DetailTerrainShiftedWithKeysHullAndEntities) {
    const HeightfieldImage image = ramp3x3Image();
    Level level;
    level.settings = ramp3x3Settings();
    level.texture = "e1u1/grass1_8";
    level.terrain.emplace(image, level.settings);
    LevelComposition& composition = level.composition;
    composition.shift = {100, -200, 5};
    composition.terrainFaces =
        terrainFaces(level.texture, LevelOptions{}, gameProfile(Game::Quake2));
    composition.terrainFaces.surface = kDetailSurface;
    composition.worldKeys = {{"sky", "unit1_"}};
    composition.hull = {BoxBrush{{0, 0, 0}, {16, 16, 16}}};
    composition.hullTexture = "e1u1/sky1";
    composition.hullSurface = kSkySurface;
    composition.entities = {{"light", {1, 2, 3}, {{"light", "300"}}}};
    StringSink sink;
    ASSERT_TRUE(writeLevel(sink, level, nullptr));
    const auto lines = splitLines(sink.text);
    ASSERT_EQ(lines.size(), 3 + 1 + 16 * 4 + 9 + 5u);
    EXPECT_EQ(lines[2], "\"sky\" \"unit1_\"");
    // Brush 0 of the ramp moved by the shift, its faces marked detail.
    EXPECT_EQ(lines[5],
              "( 100 -264 13 ) ( 164 -200 21 ) ( 164 -200 13 ) e1u1/grass1_8 0 0 0 1 1 "
              "134217728 0 0");
    EXPECT_EQ(lines[3 + 16 * 4], "// brush 8");
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"}", "{", "\"classname\" \"light\"",
                                              "\"origin\" \"1 2 3\"", "\"light\" \"300\"", "}"}));
}

}  // namespace
}  // namespace morvane
