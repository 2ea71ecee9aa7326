#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "TestImages.h"
#include "model/VertexHeight.h"

namespace morvane {
namespace {

using testing::loadedImage;

GenerationSettings settingsFor(int fields, int zLow, int zHigh, int interpolate) {
    GenerationSettings s = initialSettings();
    s.fieldsX = s.fieldsY = fields;
    s.zLow = zLow;
    s.zHigh = zHigh;
    s.interpolate = interpolate;
    return s;
}

TEST(PixelHeight, ScalesPixelValuesTruncatingTowardZero) {
    const struct {
        int zLow, zHigh, pixel, height;
    } cases[] = {
        {-64, 64, 0, -64},  {-64, 64, 1, -64},   {-64, 64, 128, 0},
        {-64, 64, 254, 63}, {-64, 64, 255, 64},  {64, -64, 1, 64},
        {64, -64, 2, 63},   {64, -64, 255, -64}, {0, -255, 3, -3},
    };
    for (const auto& c : cases) {
        // A 2 x 2 grid over a 1 x 1 image: every vertex falls on the one pixel.
        const HeightfieldImage image = loadedImage(1, 1, {std::uint8_t(c.pixel)});
        const GenerationSettings s = settingsFor(2, c.zLow, c.zHigh, 0);
        EXPECT_EQ(pixelHeight(image, s, 1, 1), c.height)
            << c.zLow << ".." << c.zHigh << " pixel " << c.pixel;
    }
}

TEST(PixelHeight, RowZeroIsTheLastFileRow) {
    // 257 x 257 pixels, 8 x 8 cells: vertex (x, y) reads column 32x of file row 256 - 32y.
    std::vector<std::uint8_t> pixels(257 * 257, 0);
    for (int y = 0; y <= 8; ++y) {
        for (int x = 0; x <= 8; ++x)
            pixels[(256 - 32 * y) * 257 + 32 * x] = std::uint8_t(x + 9 * y);
    }
    const HeightfieldImage image = loadedImage(257, 257, pixels);
    const GenerationSettings s = settingsFor(8, 0, 255, 0);
    for (int y = 0; y <= 8; ++y) {
        for (int x = 0; x <= 8; ++x) EXPECT_EQ(pixelHeight(image, s, x, y), x + 9 * y);
    }
}

// A 5 x 5 image on a 4 x 4 grid: vertex (x, y) is pixel (x, 4 - y).
HeightfieldImage gridImage(const std::vector<std::pair<int, int>>& vertices,
                           const std::vector<std::uint8_t>& values, std::uint8_t background) {
    std::vector<std::uint8_t> pixels(25, background);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        pixels[(4 - vertices[i].second) * 5 + vertices[i].first] = values[i];
    }
    return loadedImage(5, 5, pixels);
}

TEST(VertexHeight, SmoothingWeightsAndTruncation) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> vertices;
        std::vector<std::uint8_t> values;
        int zHigh;
        int x, y, height;
    } cases[] = {
        // Heights are -pixel with zHigh -255 and 2 * pixel with zHigh 510.
        {"centre -1 among zeros", {{2, 2}}, {1}, -255, 2, 2, 0},
        {"centre 2 among zeros", {{2, 2}}, {1}, 510, 2, 2, 1},
        {"neighbour counts once", {{1, 2}}, {16}, 510, 2, 2, 2},
        {"corner weights 11, 2, 2, 1",
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
         {16, 32, 64, 128},
         255,
         0,
         0,
         (11 * 16 + 2 * 32 + 2 * 64 + 128) / 16},
        {"far corner is the unsmoothed inner vertex", {{3, 3}}, {200}, 255, 4, 4, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HeightfieldImage image = gridImage(c.vertices, c.values, 0);
        const GenerationSettings s = settingsFor(4, 0, c.zHigh, 1);
        EXPECT_EQ(vertexHeight(image, s, c.x, c.y), c.height);
    }
}

TEST(VertexHeight, FlatFieldStaysFlatEverywhere) {
    const HeightfieldImage image = gridImage({}, {}, 77);
    const GenerationSettings s = settingsFor(4, -64, 64, 1);
    const int flat = pixelHeight(image, s, 0, 0);
    for (int y = 0; y <= 4; ++y) {
        for (int x = 0; x <= 4; ++x) EXPECT_EQ(vertexHeight(image, s, x, y), flat);
    }
}

TEST(VertexHeight, OffMeansOnePixel) {
    const HeightfieldImage image = gridImage({{2, 2}}, {255}, 0);
    const GenerationSettings s = settingsFor(4, 0, 255, 0);
    EXPECT_EQ(vertexHeight(image, s, 2, 2), 255);
    EXPECT_EQ(vertexHeight(image, s, 1, 2), 0);
}

// Pixels of a fixed pseudo-random sequence, with the extremes on the picture's edges,
// where smoothing clamps.
std::vector<std::uint8_t> scatteredPixels(int width, int height) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height));
    std::uint32_t state = 12345;
    for (std::uint8_t& p : pixels) {
        state = state * 1103515245u + 12345u;
        p = std::uint8_t(16 + (state >> 16) % 200);
    }
    pixels.front() = 255;
    pixels.back() = 0;
    return pixels;
}

TEST(VertexHeightRange, IsTheLeastAndGreatestOverEveryVertex) {
    const struct {
        int width, height;     // pixels
        int fieldsX, fieldsY;  // cells, finer or coarser than the picture
        int zLow, zHigh, interpolate;
    } cases[] = {
        {7, 5, 50, 70, -64, 300, 1},    {7, 5, 50, 70, -64, 300, 0}, {33, 17, 5, 3, 0, 255, 1},
        {33, 17, 200, 13, 500, -20, 1}, {2, 2, 9, 2, -8, 8, 1},      {33, 17, 32, 16, 0, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fieldsX) + " x " + std::to_string(c.fieldsY) + " cells");
        const HeightfieldImage image =
            loadedImage(c.width, c.height, scatteredPixels(c.width, c.height));
        GenerationSettings s = settingsFor(2, c.zLow, c.zHigh, c.interpolate);
        s.fieldsX = c.fieldsX;
        s.fieldsY = c.fieldsY;
        std::int32_t lowest = INT32_MAX, highest = INT32_MIN;
        for (int y = 0; y <= s.fieldsY; ++y) {
            for (int x = 0; x <= s.fieldsX; ++x) {
                lowest = std::min(lowest, vertexHeight(image, s, x, y));
                highest = std::max(highest, vertexHeight(image, s, x, y));
            }
        }
        const HeightRange range = vertexHeightRange(image, s);
        EXPECT_EQ(range.lowest, lowest);
        EXPECT_EQ(range.highest, highest);
    }
}

}  // namespace
}  // namespace morvane
