// The dialog keeps paths and names in buffers of this many characters: the longest
// texture name a map is given and the terminating NUL. A Windows path (MAX_PATH) fits too.
#pragma once

#include <cstddef>

#include "games/TextureNames.h"

namespace morvane {

constexpr std::size_t kTextCapacity = kMaxTextureNameLength + 1;

}  // namespace morvane
