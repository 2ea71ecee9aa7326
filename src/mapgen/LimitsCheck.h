// What the Quake 2 compiler will refuse in a level, found before anything is written:
// brushes it cannot build, coordinates outside its world, texture names it cannot
// keep, and (from the counts the compiler will see) its brush, side and plane limits.
// Each warning names the limit, the numbers and a remedy; the map is written as asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapgen/LevelComposition.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

// Coordinates must lie strictly inside this: one exactly on it is already out.
constexpr std::int64_t kWorldLimit = 4096;
// The compiler keeps texture names in 32 bytes, the terminating NUL included.
constexpr std::size_t kMaxCompilerTextureLength = 31;

// Every coordinate of the level: the shifted terrain, the hull and the entities.
struct LevelBounds {
    std::int64_t minX, maxX, minY, maxY, minZ, maxZ;
};

LevelBounds levelBounds(const TerrainExtent& terrain, const LevelComposition& level);

// The warnings that need no counting: degenerate brushes, bounds, texture names.
std::vector<std::string> geometryWarnings(const GenerationSettings& settings,
                                          const LevelBounds& bounds, const std::string& texture,
                                          const LevelComposition& level);

}  // namespace morvane
