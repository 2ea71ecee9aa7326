// Where the players start on the terrain's brushes: on ground a player does not slide off,
// clear of the hull's walls, with room to walk, facing the open; the player start nearest
// the middle, the deathmatch starts spread over the level.
#pragma once

#include <optional>
#include <vector>

#include "games/GameProfile.h"
#include "level/StartRoom.h"
#include "level/TerrainBrushes.h"
#include "level/TerrainSurvey.h"
#include "model/GenerationSettings.h"
#include "model/MapGeometry.h"

namespace morvane {

// What a start should have: its origin this far from every wall of the hull, and room to
// walk (kStartRoom).
constexpr std::int32_t kStartWallClearance = 128;
// Where starts have less room, a level narrower than this (room for the walk between the
// clearances of both walls, and the player's box) is too small; a wider one too rough.
constexpr std::int32_t roomyLevelWidth(const PlayerBox& player) {
    return 2 * kStartWallClearance + kStartRoom + 2 * player.halfWidth;
}

// Candidate spots: the grid's middle vertex, then a lattice over the terrain that keeps
// kStartWallClearance from its edges (along an axis too short for that, its middle).
std::vector<MapVector> startSpots(const GenerationSettings& settings, const MapVector& shift);

struct PlacedStart {
    MapVector origin;
    double yaw;  // degrees from east, counterclockwise: where the player looks
};

struct StartPlacement {
    PlacedStart player;
    std::vector<PlacedStart> deathmatch;
    bool walkable;   // false: no spot was, and every start stands on the flattest
    double upright;  // the least uprightness of the ground under the flattest spot
    // The least, over the starts, of the distance to the nearest wall and of how far it
    // walks (up to kStartRoom): what a level too small or too rough leaves them.
    double wallDistance;
    double room;
};

// From the survey of the spots' footprints (its first areas, in the spots' order); the
// walks are surveyed on `brushes` for a bounded number of spots. None when no spot lies
// over the terrain.
std::optional<StartPlacement> placeStarts(const std::vector<MapVector>& spots,
                                          const TerrainSurvey& survey,
                                          const TerrainBrushes& brushes, const PlayerBox& player);

}  // namespace morvane
