// What one pass over the terrain's brushes finds: where they lie, and the highest point
// of their tops over each of a set of areas (the ground under the starts and the lights).
#pragma once

#include <optional>
#include <vector>

#include "level/LevelEntities.h"
#include "level/TerrainBrushes.h"

namespace morvane {

// The least and greatest x, y and z of any brush point.
struct BrushExtent {
    bool any = false;
    MapVector lowest{0, 0, 0};
    MapVector highest{0, 0, 0};
};

// Widens the extent to hold the point.
void widen(BrushExtent& extent, const MapVector& p);

struct TerrainSurvey {
    BrushExtent extent;
    std::vector<std::optional<double>> highestOver;  // per area, none where no top lies
    std::vector<double> leastUpright;  // per area, of the tops reaching into it (1 for none)
    // Per area, at most the least uprightness of the tops reaching within kRestingSlack of
    // its highest point: of the ground a box over the area rests on (1 for none).
    std::vector<double> restingUpright;
};

constexpr double kRestingSlack = 2;

TerrainSurvey surveyTerrain(const TerrainBrushes& brushes, const std::vector<Area>& areas);

}  // namespace morvane
