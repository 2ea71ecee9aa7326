// What the map compiler will refuse in a level, found before anything is written:
// brushes it cannot build, and (counted from the brushes as the writer writes them) every
// limit of its table. The findings are values; each front end words them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "games/TargetProfile.h"
#include "level/LevelComposition.h"
#include "level/TerrainBrushes.h"
#include "model/GenerationSettings.h"

namespace morvane {

// Brushes the compiler refuses: the first six are settings whose every terrain brush it
// refuses, whatever else the level holds; the last is found brush by brush.
enum class BrushFault {
    NoThickness,  // unitsZ 0: "FloatPlane: bad normal"
    InsideOut,    // unitsZ below 0: "no visible sides on brush"
    NoWidthX,     // unitsX 0
    NoWidthY,     // unitsY 0
    MirroredX,    // unitsX alone below 0: inside out
    MirroredY,    // unitsY alone below 0
    SteepTops,    // tops the compiler stands upright: LimitsEstimate::problems.misshapen
};

std::vector<BrushFault> brushFaults(const GenerationSettings& settings);

// The faults of a counted level: the settings' own, or else its misshapen brushes.
std::vector<BrushFault> levelFaults(const GenerationSettings& settings,
                                    const LimitsEstimate& counts);

// Whether a simplified mesh may mend the fault: only its brushes' shape does.
inline bool meshMayMend(BrushFault fault) {
    return fault == BrushFault::SteepTops;
}

// About how many units a top may rise per unit across, along X or Y, before the
// compiler's normal tolerance stands it upright.
double steepestRise();

// Every coordinate of the level: the terrain's brushes, the hull and the entities.
BrushExtent levelBounds(const LevelComposition& level);

// The texture names a level uses, for the name-length limit; empty ones are left out.
struct LevelTextures {
    std::vector<std::string_view> terrain;
    std::string_view hull;
};

// The level as the compiler will count it: its brushes in the writer's order (none
// without terrain), the hull after them, the entities, bounds and texture names.
LimitsEstimate countLevel(const TargetProfile& target, const TerrainBrushes* brushes,
                          const LevelComposition& level, const LevelTextures& textures);

}  // namespace morvane
