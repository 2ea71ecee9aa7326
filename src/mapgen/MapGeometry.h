// The small pieces a level is composed of, in map units: points, axis-aligned boxes,
// and the optional fields a face may carry after its texture.
#pragma once

#include <cstdint>

namespace morvane {

struct MapVector {
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
};

// An axis-aligned box brush from its lowest to its highest corner.
struct BoxBrush {
    MapVector min;
    MapVector max;
};

// The contents, surface flags and value a plane line may end with.
struct FaceSurface {
    std::uint32_t contents;
    std::uint32_t flags;
    std::int32_t value;
};

// Detail brushes do not split the compiler's visibility clusters.
constexpr FaceSurface kDetailSurface{134217728, 0, 0};
// Faces through which the sky is seen.
constexpr FaceSurface kSkySurface{0, 4, 0};

}  // namespace morvane
