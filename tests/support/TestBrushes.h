// Brushes as plane lines for the tests: prisms in the map writer's order of lines, boxes,
// and the six walls that seal a space.
#pragma once

#include <array>
#include <vector>

#include "compiler/LimitsCounter.h"
#include "games/TargetProfile.h"

namespace morvane::testing {

using Brush = std::vector<PlaneLine>;

inline MapVector below(const MapVector& p, std::int32_t depth) {
    return {p.x, p.y, p.z - depth};
}

// From its top points (clockwise seen from above) and its bottom points.
inline Brush prism(const std::array<MapVector, 3>& t, const std::array<MapVector, 3>& b) {
    return {{{t[0], t[2], b[2]}},
            {{t[2], t[1], b[1]}},
            {{t[1], t[0], b[0]}},
            {{t[0], t[1], t[2]}},
            {{b[0], b[2], b[1]}}};
}

inline Brush prism(const std::array<MapVector, 3>& top, std::int32_t depth) {
    return prism(top, {below(top[0], depth), below(top[1], depth), below(top[2], depth)});
}

inline Brush prismOnFloor(const std::array<MapVector, 3>& top, std::int32_t floor) {
    const auto onFloor = [&](const MapVector& p) { return MapVector{p.x, p.y, floor}; };
    return prism(top, {onFloor(top[0]), onFloor(top[1]), onFloor(top[2])});
}

inline Brush box(const MapVector& lo, const MapVector& hi) {
    return {{{{{lo.x, 0, 0}, {lo.x, 1, 0}, {lo.x, 0, 1}}}},
            {{{{hi.x, 0, 0}, {hi.x, 0, 1}, {hi.x, 1, 0}}}},
            {{{{0, lo.y, 0}, {0, lo.y, 1}, {1, lo.y, 0}}}},
            {{{{0, hi.y, 0}, {1, hi.y, 0}, {0, hi.y, 1}}}},
            {{{{0, 0, lo.z}, {1, 0, lo.z}, {0, 1, lo.z}}}},
            {{{{0, 0, hi.z}, {0, 1, hi.z}, {1, 0, hi.z}}}}};
}

// Six walls `thickness` thick around the space from lo to hi.
inline std::vector<Brush> walls(const MapVector& lo, const MapVector& hi, std::int32_t thickness) {
    const std::int32_t t = thickness;
    return {box({lo.x - t, lo.y - t, lo.z - t}, {lo.x, hi.y + t, hi.z + t}),
            box({hi.x, lo.y - t, lo.z - t}, {hi.x + t, hi.y + t, hi.z + t}),
            box({lo.x, lo.y - t, lo.z - t}, {hi.x, lo.y, hi.z + t}),
            box({lo.x, hi.y, lo.z - t}, {hi.x, hi.y + t, hi.z + t}),
            box({lo.x, lo.y, lo.z - t}, {hi.x, hi.y, lo.z}),
            box({lo.x, lo.y, hi.z}, {hi.x, hi.y, hi.z + t})};
}

}  // namespace morvane::testing
