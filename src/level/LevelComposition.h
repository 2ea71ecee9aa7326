// What a map holds besides the terrain's prisms, decided in one place from the options,
// the game's profile and the terrain's brushes as written: the shift of the terrain, its
// faces' fields, the world's keys, the sealing hull and the point entities. The writer only
// formats what composeLevel decides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/GameProfile.h"
#include "games/TargetProfile.h"
#include "level/LevelOptions.h"
#include "level/PlayerStarts.h"
#include "level/TerrainBrushes.h"
#include "level/TerrainSurvey.h"
#include "model/GenerationSettings.h"
#include "model/MapGeometry.h"
#include "model/VertexHeight.h"

namespace morvane {

constexpr std::int32_t kHullThickness = 16;
constexpr const char* kSunTarget = "sun_target";

struct PointEntity {
    std::string classname;
    MapVector origin;  // to the nearest unit where exactOrigin is set
    EntityKeys keys;   // after classname and origin
    // Written in place of origin where whole units would bend a direction: the sun's
    // pointer stands a few units from its target.
    std::optional<ExactPoint> exactOrigin = std::nullopt;
};

// How the terrain's prisms are dressed: each face's texture by its part of the prism, a
// top's also by its slope, and the fields the faces end with.
struct TerrainFaces {
    std::string top;
    std::string steepTop;     // tops whose normal's z is below steepNormalZ; empty: none
    double steepNormalZ = 0;  // the cosine of the steepest angle a flat top has
    std::string side;
    std::string bottom;
    std::optional<FaceSurface> surface;  // on every face, unless buriedSurface is set
    // On the sides and the bottom, which a sealed level buries against each other and the hull.
    std::optional<FaceSurface> buriedSurface;

    const std::optional<FaceSurface>& sidesAndBottomSurface() const {
        return buriedSurface ? buriedSurface : surface;
    }
};

struct LevelComposition {
    MapFormat format = MapFormat::Standard;
    BrushExtent terrain;       // the terrain's brushes where they are written
    MapVector shift{0, 0, 0};  // added to every terrain coordinate
    bool centred = false;      // the shift puts the grid's middle on the origin
    TerrainFaces terrainFaces;
    // The entity the terrain's brushes belong to: empty for the world, or the game's
    // detail entity (Quake 1's func_detail) for detail terrain.
    std::string terrainEntity;
    EntityKeys terrainEntityKeys;  // after that entity's classname
    EntityKeys worldKeys;          // after the world's classname
    std::vector<BoxBrush> hull;
    bool sunLit = false;  // a sun shines through the hull's sky
    std::string hullTexture;
    std::optional<FaceSurface> hullSurface;
    std::vector<PointEntity> entities;
    // Whether the starts stand on walkable ground; if not, the uprightness of the flattest
    // ground they stand on instead.
    bool startsWalkable = true;
    double startUpright = 1;
    // The least, over the starts, of the distance to the nearest wall and of how far it
    // walks: below kStartWallClearance or kStartRoom where the level leaves no more.
    double startWallDistance = kStartWallClearance;
    double startRoom = kStartRoom;
};

// Whether every coordinate the composition forms (the shifted terrain at any height the
// settings allow, its hull, the entities) fits the map's 32-bit values, and a sealed level
// has the game's room inside. For settings that settingsRangeProblem() accepts.
enum class CompositionProblem { None, LeavesThirtyTwoBits, HeadroomTooSmall, TooNarrow };
CompositionProblem compositionProblem(const GenerationSettings& settings,
                                      const LevelOptions& options, const GameProfile& game);
// The narrower of the terrain's width and depth.
std::int64_t terrainNarrowest(const GenerationSettings& settings);

// The shift the options give the terrain. Check compositionProblem() first.
MapVector levelShift(const GenerationSettings& settings, const LevelOptions& options);

// How the options dress a terrain of `texture` in the game's levels.
TerrainFaces terrainFaces(const std::string& texture, const LevelOptions& options,
                          const GameProfile& game);

// The level the options ask for around the terrain's brushes, which carry the shift, their
// tops of `texture`. Check compositionProblem() first.
LevelComposition composeLevel(const TerrainBrushes& brushes, const std::string& texture,
                              const LevelOptions& options, const TargetProfile& target);

// What of the level its settings decide at any error bound, without its brushes: the
// terrain's extent (its brushes reach every grid vertex's column, their bottoms `unitsZ`
// below the lowest vertex), the hull around it with its texture, and the faces' names; no
// entities, which stand inside the hull. For settings without brush faults whose terrain
// spans `heights`; check compositionProblem() first.
LevelComposition settledComposition(const GenerationSettings& settings, const std::string& texture,
                                    const LevelOptions& options, const GameProfile& game,
                                    HeightRange heights);

}  // namespace morvane
