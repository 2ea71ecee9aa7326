/*
 * Words the size and format of a heightfield for the dialog, and guesses the side of a square raw
 * image from nothing but its file size.
 */
#include "dialog/HeightfieldDescription.h"

#include <cmath>

namespace morvane {
namespace {

const char* formatName(HeightfieldFormat format) {
    switch (format) {
        case HeightfieldFormat::Targa:
            return "Targa";
        case HeightfieldFormat::Png:
            return "PNG";
        case HeightfieldFormat::Raw:
            return "RAW";
    }
    return "";
}

// The largest side whose square is at most `count`.
std::uint64_t squareSide(std::uint64_t count) {
    // The square root in double can be rounded for large counts, so the loops below settle the
    // side in whole numbers.
    std::uint64_t side = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(count)));
    while (side * side > count) --side;
    while ((side + 1) * (side + 1) <= count) ++side;
    return side;
}

}  // namespace

std::string heightfieldDescription(const HeightfieldImage& image, HeightfieldFormat format) {
    return std::to_string(image.width) + " x " + std::to_string(image.height) + ", " +
           std::to_string(8 * image.bytesPerSample) + "-bit " + formatName(format);
}

std::int32_t guessedRawSide(std::uint64_t fileSize) {
    constexpr std::uint64_t kLargestSide = kLargestRawSide;
    // A file of 65,536 bytes gives 181 here, which leaves bytes over, so the 8-bit side 256 is
    // taken; 1,000 bytes fit neither way and keep 22.
    std::uint64_t side = squareSide(fileSize / 2);
    if (fileSize % 2 != 0 || side * side * 2 != fileSize) {
        const std::uint64_t byteSide = squareSide(fileSize);
        if (byteSide * byteSide == fileSize) side = byteSide;
    }
    // Only an empty file arrives here with 0.
    if (side < 1) side = 1;
    return static_cast<std::int32_t>(side > kLargestSide ? kLargestSide : side);
}

}  // namespace morvane
