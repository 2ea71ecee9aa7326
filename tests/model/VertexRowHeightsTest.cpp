#include <gtest/gtest.h>

#include "TargaWriter.h"
#include "TestImages.h"
#include "model/VertexHeight.h"
#include "model/VertexRowHeights.h"

namespace morvane {
namespace {

// Whole rows, and spans of them, give vertexHeight's value at every vertex: with and
// without smoothing, on grids finer and coarser than the image, down to one pixel.
TEST(VertexRowHeights, EqualVertexHeightEverywhere) {
    const auto hills = tools::makeHills(23, 17);
    const HeightfieldImage image = testing::loadedImage(hills.width, hills.height, hills.pixels);
    const HeightfieldImage pixel = testing::loadedImage(1, 1, {200});
    const struct {
        const HeightfieldImage* image;
        std::int32_t fieldsX, fieldsY, zLow, zHigh;
    } cases[] = {
        {&image, 10, 10, -64, 64}, {&image, 40, 33, 100, -900}, {&image, 5, 2, 0, 255},
        {&image, 2, 60, -7, 7},    {&pixel, 2, 2, -64, 64},     {&pixel, 7, 3, 0, 1000},
    };
    for (const auto& c : cases) {
        for (const std::int32_t interpolate : {0, 1}) {
            GenerationSettings s = initialSettings();
            s.fieldsX = c.fieldsX, s.fieldsY = c.fieldsY, s.zLow = c.zLow, s.zHigh = c.zHigh;
            s.interpolate = interpolate;
            SCOPED_TRACE(std::to_string(c.fieldsX) + " x " + std::to_string(c.fieldsY) +
                         (interpolate ? " smoothed" : ""));
            VertexRowHeights rows(*c.image, s);
            std::vector<std::int32_t> heights;
            for (std::int32_t j = 0; j <= s.fieldsY; ++j) {
                rows.row(j, 0, s.fieldsX + 1, heights);
                for (std::int32_t i = 0; i <= s.fieldsX; ++i) {
                    ASSERT_EQ(heights[i], vertexHeight(*c.image, s, i, j)) << i << ", " << j;
                }
                const std::int32_t first = s.fieldsX / 2;
                rows.row(j, first, 2, heights);
                EXPECT_EQ(heights[1], vertexHeight(*c.image, s, first + 1, j));
            }
        }
    }
}

}  // namespace
}  // namespace morvane
