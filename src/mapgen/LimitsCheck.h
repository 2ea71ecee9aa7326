// What the Quake 2 compiler will refuse in a level, found before anything is written:
// brushes it cannot build, coordinates outside its world, texture names it cannot
// keep, and (from the counts the compiler will see) its brush, side and plane limits.
// Each warning names the limit, the numbers and a remedy; the map is written as asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapgen/CompilerLimits.h"
#include "mapgen/LevelComposition.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

// Every coordinate of the level: the shifted terrain, the hull and the entities.
struct LevelBounds {
    std::int64_t minX, maxX, minY, maxY, minZ, maxZ;
};

LevelBounds levelBounds(const TerrainExtent& terrain, const LevelComposition& level);

// The warnings that need no counting: degenerate brushes, bounds, texture names.
std::vector<std::string> geometryWarnings(const GenerationSettings& settings,
                                          const LevelBounds& bounds, const std::string& texture,
                                          const LevelComposition& level);

// The brushes of the level as the writer writes them, in its order, counted as the
// compiler will count them. Settings and level as writeLevel takes them.
LimitsEstimate countLevel(const GenerationSettings& settings, const HeightfieldImage& image,
                          const LevelComposition& level);

// A warning for each count past the compiler's limit.
std::vector<std::string> countWarnings(const LimitsEstimate& estimate);

// The budget for a summary: "brushes 4,238 of 8,192; brush sides about 63,500 of 65,536;
// planes about 62,900 of 65,536; X -1488..1488, Y ... (hull included; limit +-4096)".
std::string limitsBudget(const LimitsEstimate& estimate, const LevelBounds& bounds, bool withHull);

}  // namespace morvane
