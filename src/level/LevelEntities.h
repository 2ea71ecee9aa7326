// Where a level's point entities go on its terrain: the player starts standing on the
// tops of the brushes as written, and point lights on a lattice above them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "games/GameProfile.h"
#include "model/GenerationSettings.h"
#include "model/MapGeometry.h"

namespace morvane {

// A terrain brush's top face.
struct TopTriangle {
    std::array<MapVector, 3> points;
};

// A rectangle of the XY plane.
struct Area {
    double x0, y0, x1, y1;
};

// The z of the top face's unit normal: 1 on level ground, 0 on a wall. A player stands
// where it is at least its box's walkableUpright.
double uprightness(const MapVector& a, const MapVector& b, const MapVector& c);

// The highest point of a top face over the area, its surface between the corners
// included; none when the face does not lie over the area or stands on its edge.
std::optional<double> highestOver(const TopTriangle& top, const Area& area);

// The ground a player standing at (x, y) is on: the area under the box.
Area playerFootprint(std::int32_t x, std::int32_t y, const PlayerBox& player);

// The origin for a player start at (x, y) whose box is clear of the terrain: its feet one
// unit above `ground`, the highest top under its footprint. Never 0 0 0, which the
// compiler skips when it looks for the inside of the level.
MapVector playerStartOn(double ground, std::int32_t x, std::int32_t y, const PlayerBox& player);

// The lattice's cells along each axis as runs of grid vertices: cell k spans vertices
// bounds[k] .. bounds[k + 1]. A level the compiler takes is at most its world wide; a
// wider one (warned of, never compiled) gets its lights spread out rather than multiplied.
struct LightLattice {
    std::vector<std::int32_t> columns, rows;
};

// `world`: how far from the origin the compiler's world reaches.
LightLattice lightLattice(const GenerationSettings& settings, std::int64_t world,
                          const LightRule& rule = {});

// The lattice's cells where the terrain lies, moved by `shift`, row by row.
std::vector<Area> latticeAreas(const LightLattice& lattice, const GenerationSettings& settings,
                               const MapVector& shift);

// One light over each lattice cell, above `ground` (the highest top over each of
// latticeAreas, in their order), but not above `highestZ` (keep them under the ceiling).
struct PointLight {
    MapVector origin;
    std::int32_t value;
};

std::vector<PointLight> latticeLights(const LightLattice& lattice,
                                      const GenerationSettings& settings, const MapVector& shift,
                                      const std::vector<std::optional<double>>& ground,
                                      std::int32_t highestZ, const LightRule& rule = {});

}  // namespace morvane
