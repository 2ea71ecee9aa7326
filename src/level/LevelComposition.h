// What a map holds besides the terrain's prisms, decided in one place from the options
// and the terrain's brushes as written: the shift of the terrain, its faces' fields, the
// world's keys, the sealing hull and the point entities. The writer only formats what
// composeLevel decides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/CompilerLimits.h"
#include "level/PlayerStarts.h"
#include "level/TerrainBrushes.h"
#include "level/TerrainSurvey.h"
#include "model/GenerationSettings.h"
#include "model/MapGeometry.h"
#include "model/VertexHeight.h"
#include "settings/SettingsSchema.h"

namespace morvane {

// How a sealed level is lit: by a sun that casts shadows, with the light of the sky all
// round (its ambient), and the sky's faces giving off light of their own; or by a lattice
// of lamps. The sun's light and its ambient are the game's own (SunDefaults) unless given.
struct LevelLight {
    bool sun = true;
    // Degrees from east, counterclockwise seen from above, and above the horizon.
    double sunAzimuth = settingDefault(Setting::SunAzimuth);
    double sunElevation = settingDefault(Setting::SunElevation);
    std::optional<std::int32_t> sunLight;
    std::optional<std::int32_t> sunAmbient;
    // What the sky's faces give off; none with the sun (its ambient is even, the sky's
    // light falls with the distance to the ceiling), kNoSunSkyLight without it.
    std::optional<std::int32_t> skyLight;
    bool lamps = false;  // a lattice of lamps above the terrain instead of the sky
};

// The sun's light and the sky's all round, for each game, chosen so that ground the sun
// cannot see reads as shade: 40 to 45% of the sunlit ground's light on level ground (35
// degrees of elevation), with the terrain's mean within the game's band (measured on the
// sample, noise and simplified levels of 10 x 10 to 128 x 128 cells, and a pillar's
// shadow). Quake 2's ambient is added to every sample that sees the sky; Quake 1's is the
// least light of every face (_minlight), its shade coming from the sky's dome instead.
struct SunDefaults {
    std::int32_t sunLight;
    std::int32_t sunAmbient;
};
constexpr SunDefaults kQuake2Sun{150, 60};
constexpr SunDefaults kQuake1Sun{130, 35};

constexpr std::int32_t kNoSunSkyLight = 150;
constexpr const char* kSunTarget = "sun_target";
// Quake 1's sky gives off no light of its own: a dome of suns over the level stands for it,
// at this light beside the sun, bright enough that the shadows keep their shade.
constexpr std::int32_t kQuake1SunDome = 120;
// Without the sun the dome alone lights the level: 150 leaves open ground at a mean of
// about 50, below the engines' band; 250 brings it to about 85.
constexpr std::int32_t kQuake1SkyDome = 250;
// Quake 1's light stage smooths the light across the faces of an entity that asks for it,
// between faces that meet at less than the angle: the facets of sloped terrain blend, and
// cliffs steeper than the angle against their neighbours stay sharp. (Quake 2's light
// stage smooths by default, at 44 degrees.)
constexpr const char* kQuake1PhongAngle = "45";

// How each face's texture is placed: offsets, rotation and scales alone, the compiler
// choosing the axes ("standard"), or the axes written out (Valve 220), which some editors
// prefer. Both place every texture alike.
enum class MapFormat { Standard, Valve220 };

struct LevelOptions {
    bool seal = false;                                   // hull, player starts and lights
    bool detail = false;                                 // terrain faces marked detail
    bool center = false;                                 // the grid's X and Y middle on the origin
    std::int32_t offsetX = 0, offsetY = 0, offsetZ = 0;  // after centring
    std::int32_t headroom = 256;  // from the highest terrain top to the ceiling
    std::string hullTexture;      // empty: the sky
    std::string steepTexture;     // tops steeper than steepAngle; empty: the terrain's texture
    double steepAngle = settingDefault(Setting::SteepAngle);  // degrees from level
    std::string sideTexture;  // the prisms' vertical sides; empty: the terrain's texture
    LevelLight light;         // with seal: how the level is lit
    MapFormat format = MapFormat::Standard;
    std::string wad;  // Quake 1: the WAD the textures come from, written as the world's key
};

constexpr const char* kSkyTexture = "e1u1/sky1";
constexpr const char* kSkyName = "unit1_";

// The textures a game's levels get unless others are asked for: names of the original
// games' textures (Quake 1's from the WADs its community uses).
struct GameTextures {
    const char* terrain;
    const char* sky;
    const char* steep;  // a rock for steep tops, offered, never a default of the map
};
const GameTextures& gameTextures(Game game);
// The names a texture list offers for a game, its terrain default first: Quake 2's original
// textures; Quake 1's grass, earth and rock, which the common WADs hold.
const std::vector<const char*>& textureChoices(Game game);
constexpr std::int32_t kHullThickness = 16;
constexpr std::int32_t kMinimumHeadroom = 64;  // the player stands 56 units tall

// What a sealed level must have room for inside its hull: the player (32 x 32 x 56) in
// Quake 2; in Quake 1 also its compiler's largest clipping hull (64 x 64 x 88, from 24
// below an entity to 64 above), which it fills from an entity with room for that box.
// Each with 8 units to spare on either side.
struct RoomInside {
    std::int32_t boxHeight, boxWidth;  // what must stand inside
    std::int32_t headroom;             // from the highest top to the ceiling
    std::int32_t width;                // across the terrain, along x and along y
};
inline constexpr RoomInside kQuake2Room{56, 32, kMinimumHeadroom, 32 + 16};
constexpr std::int32_t kQuake1LargeHullBelow = 24, kQuake1LargeHullAbove = 64;
inline constexpr RoomInside kQuake1Room{kQuake1LargeHullBelow + kQuake1LargeHullAbove, 64,
                                        kQuake1LargeHullBelow + kQuake1LargeHullAbove + 16,
                                        64 + 16};
constexpr const RoomInside& roomInside(Game game) {
    return game == Game::Quake1 ? kQuake1Room : kQuake2Room;
}

using EntityKeys = std::vector<std::pair<std::string, std::string>>;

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
    Game game = Game::Quake2;
    MapFormat format = MapFormat::Standard;
    BrushExtent terrain;       // the terrain's brushes where they are written
    MapVector shift{0, 0, 0};  // added to every terrain coordinate
    bool centred = false;      // the shift puts the grid's middle on the origin
    TerrainFaces terrainFaces;
    // The entity the terrain's brushes belong to: empty for the world, or Quake 1's
    // func_detail for detail terrain.
    std::string terrainEntity;
    EntityKeys terrainEntityKeys;  // after that entity's classname
    EntityKeys worldKeys;          // after the world's classname
    std::vector<BoxBrush> hull;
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
                                      const LevelOptions& options, Game game);
// The narrower of the terrain's width and depth.
std::int64_t terrainNarrowest(const GenerationSettings& settings);

// The shift the options give the terrain. Check compositionProblem() first.
MapVector levelShift(const GenerationSettings& settings, const LevelOptions& options);

// How the options dress a terrain of `texture` in the game's levels.
TerrainFaces terrainFaces(const std::string& texture, const LevelOptions& options, Game game);

// The level the options ask for around the terrain's brushes, which carry the shift, their
// tops of `texture`. Check compositionProblem() first.
LevelComposition composeLevel(const TerrainBrushes& brushes, const std::string& texture,
                              const LevelOptions& options, const TargetLimits& target);

// What of the level its settings decide at any error bound, without its brushes: the
// terrain's extent (its brushes reach every grid vertex's column, their bottoms `unitsZ`
// below the lowest vertex), the hull around it with its texture, and the faces' names; no
// entities, which stand inside the hull. For settings without brush faults whose terrain
// spans `heights`; check compositionProblem() first.
LevelComposition settledComposition(const GenerationSettings& settings, const std::string& texture,
                                    const LevelOptions& options, Game game, HeightRange heights);

}  // namespace morvane
