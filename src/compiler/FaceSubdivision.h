// How both compilers cut a drawn face for its lightmaps (their -subdivide default): while it
// spans more than kFaceSubdivideSize texels along a texture axis, a cut kFaceSubdivideStep
// from its low end, the size less a border of 16. Textures are unscaled: texels are units.
#pragma once

#include <cstdint>

namespace morvane {

constexpr std::int64_t kFaceSubdivideSize = 240;
constexpr std::int64_t kFaceSubdivideStep = kFaceSubdivideSize - 16;

}  // namespace morvane
