// The RAW reader: headerless samples whose size the user names, rows from the
// picture's top to its bottom, two bytes per sample (little-endian unless told
// otherwise), or one when the data holds exactly one byte per sample.
#pragma once

#include <cstdint>

#include "model/HeightfieldImage.h"

namespace morvane {

// The widest and tallest RAW picture either front end asks for (a side's 16 bits, as the
// image formats' headers give them).
constexpr std::int32_t kLargestRawSide = 65535;

struct RawLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool bigEndian = false;
};

bool readRaw(HeightfieldImage& image, ByteSource& source, const RawLayout& layout,
             MessageSink& messages);

}  // namespace morvane
