// What a map holds besides the terrain's prisms, decided in one place from the
// settings, the level options and the terrain's extent: the shift of the terrain, its
// faces' fields, the world's keys, the sealing hull and the point entities. The writer
// only formats what composeLevel decides.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mapgen/MapGeometry.h"
#include "mapgen/SimplifiedTerrain.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

struct LevelOptions {
    bool seal = false;                                   // hull, player starts and lights
    bool detail = false;                                 // terrain faces marked detail
    bool center = false;                                 // the grid's X and Y middle on the origin
    std::int32_t offsetX = 0, offsetY = 0, offsetZ = 0;  // after centring
    std::int32_t headroom = 256;  // from the highest terrain top to the ceiling
    std::string hullTexture;      // empty: the sky
};

constexpr const char* kSkyTexture = "e1u1/sky1";
constexpr const char* kSkyName = "unit1_";
constexpr std::int32_t kHullThickness = 16;
constexpr std::int32_t kMinimumHeadroom = 64;  // the player stands 56 units tall

// The lights' lattice over a sealed level: runs of whole grid cells along each axis
// (vertex indices of their bounds) and the highest vertex height under each lattice cell,
// row by row.
struct LightGround {
    std::vector<std::int32_t> columns, rows;
    std::vector<std::int64_t> highest;
};

// The terrain's brushes as they will be written, shift included, in 64 bits so that
// settings that leave the map's range can be seen and refused; for a sealed level also
// the ground under its lights, found in the same pass over the heights.
struct TerrainExtent {
    std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::int64_t lowestBottom = 0, highestTop = 0;
    LightGround lightGround;
};

using EntityKeys = std::vector<std::pair<std::string, std::string>>;

struct PointEntity {
    std::string classname;
    MapVector origin;
    EntityKeys keys;  // after classname and origin
};

struct LevelComposition {
    TerrainExtent terrain;  // the terrain's brushes where they are written
    // When set, the terrain is this mesh's prisms on a flat floor instead of the grid's.
    std::shared_ptr<const SimplifiedTerrain> simplified;
    MapVector shift{0, 0, 0};  // added to every terrain coordinate
    bool centred = false;      // the shift puts the grid's middle on the origin
    std::optional<FaceSurface> terrainSurface;
    EntityKeys worldKeys;  // after the world's classname
    std::vector<BoxBrush> hull;
    std::string hullTexture;
    std::optional<FaceSurface> hullSurface;
    std::vector<PointEntity> entities;
};

// The terrain moved as the options ask. Every vertex height is computed once here;
// call it only for settings that settingsRangeProblem() accepts, with at least one
// cell each way.
TerrainExtent terrainExtent(const GenerationSettings& settings, const HeightfieldImage& image,
                            const LevelOptions& options);

// Empty when the whole level's coordinates fit the map's 32-bit values; otherwise the
// message for the user.
std::string compositionRangeProblem(const TerrainExtent& terrain, const LevelOptions& options);

// The terrain's brushes: the simplified mesh's triangles, or two per cell of the grid.
std::int64_t terrainBrushCount(const GenerationSettings& settings, const LevelComposition& level);

// The level the options ask for around `terrain`. Check compositionRangeProblem() first.
LevelComposition composeLevel(const GenerationSettings& settings, const HeightfieldImage& image,
                              const LevelOptions& options, const TerrainExtent& terrain);

}  // namespace morvane
