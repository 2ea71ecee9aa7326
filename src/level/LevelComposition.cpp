#include "level/LevelComposition.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "games/KeyValues.h"
#include "games/TextureNames.h"
#include "level/LevelEntities.h"
#include "level/PlayerStarts.h"
#include "model/NumberText.h"

namespace morvane {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

struct Shift64 {
    std::int64_t x, y, z;
};

// The grid spans X from 0 to fieldsX * unitsX and Y from 0 down to -(fieldsY * unitsY);
// centring moves its middle onto the origin, truncated to whole units.
Shift64 terrainShift(const GenerationSettings& s, const LevelOptions& options) {
    Shift64 shift{options.offsetX, options.offsetY, options.offsetZ};
    if (options.center) {
        shift.x -= std::int64_t{s.fieldsX} * s.unitsX / 2;
        shift.y += std::int64_t{s.fieldsY} * s.unitsY / 2;
    }
    return shift;
}

bool fits(std::int64_t value) {
    return value >= kInt32Min && value <= kInt32Max;
}

std::int32_t narrow(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

// Where the hull's faces lie: walls against the terrain's edges, the floor's top at the
// lowest brush bottom, the ceiling `headroom` above the highest top.
struct HullPlanes {
    std::int64_t west, east, south, north, floor, ceiling;
};

HullPlanes hullPlanes(const BrushExtent& e, std::int32_t headroom) {
    return {e.lowest.x,  e.highest.x, e.lowest.y,
            e.highest.y, e.lowest.z,  std::int64_t{e.highest.z} + headroom};
}

// Six boxes that close the terrain in: floor and ceiling over the whole footprint with
// the walls' thickness, and the four walls standing on the floor up to the ceiling.
std::vector<BoxBrush> hullBoxes(const HullPlanes& p) {
    const std::int64_t t = kHullThickness;
    const auto box = [](std::int64_t x0, std::int64_t y0, std::int64_t z0, std::int64_t x1,
                        std::int64_t y1, std::int64_t z1) {
        return BoxBrush{{narrow(x0), narrow(y0), narrow(z0)}, {narrow(x1), narrow(y1), narrow(z1)}};
    };
    return {
        box(p.west - t, p.south - t, p.floor - t, p.east + t, p.north + t, p.floor),
        box(p.west - t, p.south - t, p.ceiling, p.east + t, p.north + t, p.ceiling + t),
        box(p.west - t, p.south - t, p.floor, p.west, p.north + t, p.ceiling),
        box(p.east, p.south - t, p.floor, p.east + t, p.north + t, p.ceiling),
        box(p.west, p.south - t, p.floor, p.east, p.south, p.ceiling),
        box(p.west, p.north, p.floor, p.east, p.north + t, p.ceiling),
    };
}

// The areas the survey measures the ground over: the spots' footprints, then the
// lights' lattice.
std::vector<Area> groundAreas(const std::vector<MapVector>& spots, const std::vector<Area>& lattice,
                              const PlayerBox& player) {
    std::vector<Area> areas;
    for (const MapVector& spot : spots) areas.push_back(playerFootprint(spot.x, spot.y, player));
    areas.insert(areas.end(), lattice.begin(), lattice.end());
    return areas;
}

// The sky's light unless given: with the sun or lamps, or alone.
std::int32_t skyLight(const LevelLight& light, bool lamps, const LightProfile& game) {
    return light.skyLight.value_or(lamps || light.sun ? game.skyWithSun : game.skyWithoutSun);
}

// The sky's faces give off light when asked to, or when nothing else lights the level.
FaceSurface skySurface(const FaceSurface& sky, std::int32_t light) {
    return light > 0 ? FaceSurface{sky.contents, sky.flags | kLightFlag, light} : sky;
}

// The sun's direction as "yaw pitch roll" of the way its light travels.
std::string sunDirection(const LevelLight& light) {
    const double yaw = std::fmod(light.sunAzimuth + 180 + 720, 360);
    return thousandthsText(yaw) + " " + thousandthsText(-light.sunElevation) + " 0";
}

std::string lightValue(const KeyTemplate& key, const LevelLight& light, const LightProfile& game) {
    switch (key.value) {
        case LightValue::Text:
            return key.text;
        case LightValue::SunTarget:
            return kSunTarget;
        case LightValue::SunLight:
            return std::to_string(light.sunLight.value_or(game.sunLight));
        case LightValue::SunAmbient:
            return std::to_string(light.sunAmbient.value_or(game.sunAmbient));
        case LightValue::SunDirection:
            return sunDirection(light);
        case LightValue::SkyLight:
            return std::to_string(skyLight(light, false, game));
    }
    return {};
}

// The world's keys for the sun and the sky, as the game's templates have them.
void addLightKeys(EntityKeys& keys, const LevelLight& light, const LightProfile& game) {
    for (const KeyTemplate& key : light.sun ? game.sunKeys : game.noSunKeys) {
        keys.push_back({key.key, lightValue(key, light, game)});
    }
}

// A point over the terrain's middle, at height z.
MapVector overTheMiddle(const BrushExtent& terrain, std::int64_t z) {
    return {narrow((std::int64_t{terrain.lowest.x} + terrain.highest.x) / 2),
            narrow((std::int64_t{terrain.lowest.y} + terrain.highest.y) / 2), narrow(z)};
}

// The sun's direction, from a target in the open air over the terrain's middle (halfway
// from its highest top to the ceiling) to a light 16 units from it toward the sun; both
// inside the level, or the compiler finds a leak. The light stage reads the light's
// origin as decimals: whole units would bend the direction by degrees.
std::vector<PointEntity> sunEntities(const LevelLight& light, const BrushExtent& terrain,
                                     std::int64_t underCeiling) {
    const MapVector target =
        overTheMiddle(terrain, (std::int64_t{terrain.highest.z} + underCeiling) / 2);
    const double azimuth = light.sunAzimuth * kPi / 180, elevation = light.sunElevation * kPi / 180;
    constexpr double kPointerLength = 16;
    const ExactPoint pointer{target.x + kPointerLength * std::cos(elevation) * std::cos(azimuth),
                             target.y + kPointerLength * std::cos(elevation) * std::sin(azimuth),
                             target.z + kPointerLength * std::sin(elevation)};
    const MapVector nearest{narrow(std::llround(pointer.x)), narrow(std::llround(pointer.y)),
                            narrow(std::llround(pointer.z))};
    return {{"info_null", target, {{"targetname", kSunTarget}}},
            {"light", nearest, {{"target", kSunTarget}}, pointer}};
}

// A compiler with a large clipping hull (Quake 1's) fills the outside of each hull from an
// entity it finds in that hull's open space; the starts stand too close to the ground for
// the largest hull. Over the middle, halfway up the room the largest clipping hull's box
// has between the highest top and the ceiling.
PointEntity openAirEntity(const BrushExtent& terrain, std::int64_t ceiling,
                          const LargestHull& hull) {
    const std::int64_t lowest = std::int64_t{terrain.highest.z} + hull.below;
    const std::int64_t highest = ceiling - hull.above;
    return {"info_null", overTheMiddle(terrain, (lowest + highest) / 2), {}};
}

// Each start looks where it has room to go: both games read "angle" as the yaw.
PointEntity startEntity(const char* classname, const PlacedStart& start) {
    return {classname, start.origin, {{"angle", decimalText(start.yaw)}}};
}

std::vector<PointEntity> startEntities(const StartPlacement& starts) {
    std::vector<PointEntity> entities{startEntity("info_player_start", starts.player)};
    for (const PlacedStart& start : starts.deathmatch) {
        entities.push_back(startEntity("info_player_deathmatch", start));
    }
    return entities;
}

std::vector<PointEntity> lights(const LightLattice& lattice, const GenerationSettings& s,
                                const MapVector& shift, const TerrainSurvey& survey,
                                std::size_t firstArea, std::int64_t highestZ,
                                const LightRule& rule) {
    const std::vector<std::optional<double>> ground(survey.highestOver.begin() + firstArea,
                                                    survey.highestOver.end());
    std::vector<PointEntity> entities;
    for (const PointLight& light :
         latticeLights(lattice, s, shift, ground, narrow(highestZ), rule)) {
        entities.push_back({"light", light.origin, {{"light", std::to_string(light.value)}}});
    }
    return entities;
}

}  // namespace

std::int64_t terrainNarrowest(const GenerationSettings& s) {
    return std::min(std::abs(std::int64_t{s.fieldsX} * s.unitsX),
                    std::abs(std::int64_t{s.fieldsY} * s.unitsY));
}

CompositionProblem compositionProblem(const GenerationSettings& s, const LevelOptions& options,
                                      const GameProfile& game) {
    if (options.seal && options.headroom < game.room.headroom) {
        return CompositionProblem::HeadroomTooSmall;
    }
    // A grid without cells is warned of as such.
    if (options.seal && s.fieldsX > 0 && s.fieldsY > 0 && terrainNarrowest(s) < game.room.width) {
        return CompositionProblem::TooNarrow;
    }
    const Shift64 shift = terrainShift(s, options);
    const std::int64_t width = std::int64_t{s.fieldsX} * s.unitsX;
    const std::int64_t depth = -(std::int64_t{s.fieldsY} * s.unitsY);
    // Every vertex height lies between zLow and zHigh, every bottom unitsZ below its top.
    const std::int64_t lowest = std::min(s.zLow, s.zHigh), highest = std::max(s.zLow, s.zHigh);
    const std::int64_t margin = options.seal ? kHullThickness : 0;
    const std::int64_t above = options.seal ? std::int64_t{options.headroom} + margin : 0;
    const std::int64_t sums[] = {
        std::min<std::int64_t>(0, width) + shift.x - margin,
        std::max<std::int64_t>(0, width) + shift.x + margin,
        std::min<std::int64_t>(0, depth) + shift.y - margin,
        std::max<std::int64_t>(0, depth) + shift.y + margin,
        std::min(lowest, lowest - s.unitsZ) + shift.z - margin,
        std::max(highest, highest - s.unitsZ) + shift.z + above,
    };
    for (const std::int64_t sum : sums) {
        if (!fits(sum)) return CompositionProblem::LeavesThirtyTwoBits;
    }
    return CompositionProblem::None;
}

MapVector levelShift(const GenerationSettings& settings, const LevelOptions& options) {
    const Shift64 shift = terrainShift(settings, options);
    return {narrow(shift.x), narrow(shift.y), narrow(shift.z)};
}

TerrainFaces terrainFaces(const std::string& texture, const LevelOptions& options,
                          const GameProfile& game) {
    TerrainFaces faces;
    faces.top = faces.bottom = texture;
    faces.side = options.sideTexture.empty() ? texture : options.sideTexture;
    if (!options.steepTexture.empty()) {
        faces.steepTop = options.steepTexture;
        faces.steepNormalZ = std::cos(options.steepAngle * kPi / 180);
    }
    // Quake 1's faces end after their scales; its detail is an entity of its own.
    if (options.detail) faces.surface = game.detail.surface;
    // The Quake 2 compiler lays a face that lies on none of its brush's planes (a sliver
    // where another prism's top cuts this one) on the side whose plane's normal is nearest
    // its own, a bottom's counting as facing up: often the bottom or an upright side, up to
    // the terrain's height off the face, which rad then lights under the ground. Sealed,
    // those sides are buried, never seen; nodraw leaves such slivers no face.
    if (options.seal && game.faceFields && game.buriedFlags != 0) {
        FaceSurface buried = faces.surface.value_or(FaceSurface{0, 0, 0});
        buried.flags |= game.buriedFlags;
        faces.buriedSurface = buried;
    }
    return faces;
}

namespace {

// The hull's texture, its faces' fields and the world's sky key; whether it is a sky the
// sun and the sky's light can come from: the game's own sky, or a texture its compiler
// takes for a sky by its name.
bool dressHull(LevelComposition& level, const LevelOptions& options, const GameProfile& game) {
    const SkyRules& sky = game.sky;
    const bool ownSky = options.hullTexture.empty();
    level.hullTexture = ownSky ? sky.texture : options.hullTexture;
    if (!ownSky) return gameContents(level.hullTexture, game) == NamedContents::Sky;
    if (sky.surface) {
        const LevelLight& light = options.light;
        level.hullSurface = skySurface(*sky.surface, skyLight(light, light.lamps, game.light));
    }
    if (sky.worldKey) level.worldKeys.push_back({sky.worldKey, sky.worldValue});
    return true;
}

// The key naming the texture files, ahead of the light's keys.
EntityKeys leadingWorldKeys(const LevelOptions& options, const GameProfile& game) {
    if (game.textureFilesKey && !options.wad.empty()) {
        return {{game.textureFilesKey, writtenKeyValue(options.wad, game)}};
    }
    return {};
}

}  // namespace

LevelComposition composeLevel(const TerrainBrushes& brushes, const std::string& texture,
                              const LevelOptions& options, const TargetProfile& target) {
    const GameProfile& game = gameProfile(target.game);
    LevelComposition level;
    level.format = options.format;
    level.shift = brushes.shift();
    level.centred = options.center;
    level.terrainFaces = terrainFaces(texture, options, game);
    if (options.detail && game.detail.entity) {
        level.terrainEntity = game.detail.entity;
        level.terrainEntityKeys = game.detail.entityKeys;
    }
    level.worldKeys = leadingWorldKeys(options, game);
    if (!options.seal) {
        level.terrain = surveyTerrain(brushes, {}).extent;
        return level;
    }
    const LevelLight& light = options.light;
    // A hull of another texture has no sky for the sun and the sky's light to come from.
    const bool lamps = !dressHull(level, options, game) || light.lamps;
    level.sunLit = !lamps && light.sun;
    if (!lamps) addLightKeys(level.worldKeys, light, game.light);
    // The extent and the ground come from one pass over the brushes.
    const GenerationSettings& s = brushes.terrain().settings();
    const LightRule& lampRule = game.light.lamps;
    const LightLattice lattice =
        lightLattice(s, target[CompilerLimit::Coordinates].value, lampRule);
    const std::vector<MapVector> spots = startSpots(s, level.shift);
    const TerrainSurvey survey = surveyTerrain(
        brushes, groundAreas(spots, latticeAreas(lattice, s, level.shift), game.player));
    level.terrain = survey.extent;
    const HullPlanes planes = hullPlanes(level.terrain, options.headroom);
    level.hull = hullBoxes(planes);
    if (const std::optional<StartPlacement> starts =
            placeStarts(spots, survey, brushes, game.player)) {
        level.entities = startEntities(*starts);
        level.startsWalkable = starts->walkable;
        level.startUpright = starts->upright;
        level.startWallDistance = starts->wallDistance;
        level.startRoom = starts->room;
    }
    const std::int64_t underCeiling = planes.ceiling - kHullThickness;
    if (game.largestHull) {
        level.entities.push_back(openAirEntity(level.terrain, planes.ceiling, *game.largestHull));
    }
    if (!lamps && light.sun && game.light.sunPointer) {
        for (PointEntity& entity : sunEntities(light, level.terrain, underCeiling)) {
            level.entities.push_back(std::move(entity));
        }
    }
    if (lamps) {
        // Lamps keep clear of the ceiling, which the smallest headroom brings down close.
        for (PointEntity& lamp :
             lights(lattice, s, level.shift, survey, spots.size(), underCeiling, lampRule)) {
            level.entities.push_back(std::move(lamp));
        }
    }
    return level;
}

LevelComposition settledComposition(const GenerationSettings& s, const std::string& texture,
                                    const LevelOptions& options, const GameProfile& game,
                                    HeightRange heights) {
    LevelComposition level;
    level.format = options.format;
    level.shift = levelShift(s, options);
    level.centred = options.center;
    level.terrainFaces = terrainFaces(texture, options, game);
    const MapVector& shift = level.shift;
    const std::int64_t east = std::int64_t{s.fieldsX} * s.unitsX + shift.x;
    const std::int64_t south = -(std::int64_t{s.fieldsY} * s.unitsY) + shift.y;
    level.terrain = {true,
                     {narrow(std::min<std::int64_t>(shift.x, east)),
                      narrow(std::min<std::int64_t>(shift.y, south)),
                      narrow(std::int64_t{heights.lowest} - s.unitsZ + shift.z)},
                     {narrow(std::max<std::int64_t>(shift.x, east)),
                      narrow(std::max<std::int64_t>(shift.y, south)),
                      narrow(std::int64_t{heights.highest} + shift.z)}};
    if (options.seal) {
        dressHull(level, options, game);
        level.hull = hullBoxes(hullPlanes(level.terrain, options.headroom));
    }
    return level;
}

}  // namespace morvane
