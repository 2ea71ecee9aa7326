// What the dialog says it read, and the square it first offers for a RAW file.
#include <gtest/gtest.h>

#include "dialog/HeightfieldDescription.h"

namespace morvane {
namespace {

TEST(HeightfieldRead, RawFilesAreOfferedTheSquareTheirSizeGives) {
    const struct {
        std::uint64_t bytes;
        std::int32_t side;
    } cases[] = {
        {2 * 1025 * 1025, 1025},  // 16-bit samples exactly
        {1025 * 1025, 1025},      // one byte per sample exactly
        {4096, 64},               // 8-bit, as 2,048 samples of 16 bits make no square
        {1000, 22},               // neither: the largest 16-bit square inside
        {0, 1},
        {1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(guessedRawSide(c.bytes), c.side) << c.bytes;
}

TEST(HeightfieldRead, TheDescriptionNamesSizeDepthAndFormat) {
    HeightfieldImage image;
    image.width = 1025;
    image.height = 513;
    image.bytesPerSample = 2;
    EXPECT_EQ(heightfieldDescription(image, HeightfieldFormat::Png), "1025 x 513, 16-bit PNG");
    image.bytesPerSample = 1;
    EXPECT_EQ(heightfieldDescription(image, HeightfieldFormat::Raw), "1025 x 513, 8-bit RAW");
    EXPECT_EQ(heightfieldDescription(image, HeightfieldFormat::Targa), "1025 x 513, 8-bit Targa");
}

}  // namespace
}  // namespace morvane
