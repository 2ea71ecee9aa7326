// Writes a level's map: the world entity's opening lines and keys, the terrain's brushes,
// the hull, the closing line, then the point entities, as the composition decides them.
#pragma once

#include <cstdint>
#include <functional>

#include "level/LevelComposition.h"
#include "level/TerrainBrushes.h"
#include "mapfile/ByteSink.h"

namespace morvane {

using RowStarted = std::function<void(std::int32_t row)>;

// The terrain's brushes as the map holds them; none for a grid without cells, whose rows
// of cells are still started.
struct WrittenTerrain {
    const TerrainBrushes* brushes;
    std::int32_t rows;
};

// `rowStarted` hears of every row of cells in order. False when the sink reported a
// failure; writing stops at the first one.
bool writeMap(ByteSink& sink, const WrittenTerrain& terrain, const LevelComposition& composition,
              const RowStarted& rowStarted);

}  // namespace morvane
