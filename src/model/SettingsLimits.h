// The map's arithmetic is signed 32-bit. Settings under which a coordinate, a height
// or one of its intermediate products would leave that range are refused up front.
#pragma once

#include <string>

#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

// Empty when every value the map writer and the samplers compute fits in 32 bits for
// this image; otherwise a message for the user naming the setting at fault.
std::string settingsRangeProblem(const GenerationSettings& settings, const HeightfieldImage& image);

}  // namespace morvane
