// The PNG reader: grey pictures of up to 16 bits, grey with alpha (the alpha is
// ignored), and palette or colour pictures whose three channels are equal in every
// pixel. Decoded by stb_image into the image's store without a second copy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/HeightfieldImage.h"

namespace morvane {

// Whether `bytes` begin with the eight bytes every PNG file begins with.
bool hasPngSignature(const std::uint8_t* bytes, std::size_t size);

bool readPng(HeightfieldImage& image, ByteSource& source, MessageSink& messages);

}  // namespace morvane
