// How much room a start has to walk: from its spot over a lattice around it by the
// engines' rules (steps of at most the player's step height, ground it stands on, its box
// inside the walls), as far as kStartRoom.
#pragma once

#include <cstdint>
#include <vector>

#include "games/GameProfile.h"
#include "level/TerrainBrushes.h"
#include "level/TerrainSurvey.h"
#include "model/MapGeometry.h"

namespace morvane {

// The walk a start should have room for, without turning back past it.
constexpr std::int32_t kStartRoom = 512;
// The lattice the walks go over: spots a whole number of strides apart share its places.
constexpr std::int32_t kWalkStride = 16;

struct StartRoom {
    int reach;   // how far it gets (up to kStartRoom) looking along yaw, the most of any way
    double yaw;  // degrees from east, counterclockwise: of equal ways, the nearest the middle
};

// The room of each spot, with one survey of the brushes; `walls` is the terrain's extent.
std::vector<StartRoom> startRooms(const std::vector<MapVector>& spots,
                                  const TerrainBrushes& brushes, const BrushExtent& walls,
                                  const PlayerBox& player);

}  // namespace morvane
