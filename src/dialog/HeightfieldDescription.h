// What the dialog says of a heightfield it read ("1025 x 1025, 16-bit PNG"), and the size
// it first offers for headerless samples: the square the file's size gives.
#pragma once

#include <cstdint>
#include <string>

#include "model/HeightfieldImage.h"
#include "model/formats/HeightfieldFormats.h"

namespace morvane {

std::string heightfieldDescription(const HeightfieldImage& image, HeightfieldFormat format);

// The side of a square of 16-bit samples the file holds exactly, else of 8-bit ones, else of
// the largest square of 16-bit samples that fits; at least 1.
std::int32_t guessedRawSide(std::uint64_t fileSize);

}  // namespace morvane
