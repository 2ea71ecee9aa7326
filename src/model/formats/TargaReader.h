// The Targa reader: 8-bit colour-mapped or greyscale pictures, uncompressed or
// run-length encoded, taken as their headers say (image ID and colour map skipped by
// their lengths, rows bottom-up or top-down). A pixel's value is its height sample.
#pragma once

#include "model/HeightfieldImage.h"

namespace morvane {

bool readTarga(HeightfieldImage& image, ByteSource& source, MessageSink& messages);

}  // namespace morvane
