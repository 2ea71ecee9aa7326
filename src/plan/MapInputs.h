// What must hold before a map is written, checked before any file is touched so that
// a refused map leaves nothing behind.
#pragma once

#include <string>
#include <string_view>

#include "games/GameProfile.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

// Empty when a map can be written; otherwise the message for the user.
std::string mapInputProblem(const GenerationSettings& settings, const HeightfieldImage& image,
                            std::string_view textureName, const GameProfile& game);

}  // namespace morvane
