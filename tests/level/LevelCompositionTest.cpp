// What composeLevel decides from the settings and the options: the terrain's shift,
// the hull around it, the player starts and lights, and which levels leave 32 bits.
#include <gtest/gtest.h>

#include <climits>

#include "PlannedLevels.h"
#include "TestImages.h"
#include "level/LevelComposition.h"

namespace morvane {
namespace {

using testing::ramp3x3Image;
using testing::ramp3x3Settings;

// The level the options ask for, composed as a front end plans it.
LevelComposition compose(const GenerationSettings& s, const HeightfieldImage& image,
                         const LevelOptions& options) {
    return testing::plannedLevel(image, s, options).composition;
}

TEST(ComposeLevel, CentringAndOffsetShiftTheTerrain) {
    GenerationSettings s = ramp3x3Settings();
    const struct {
        std::int32_t fieldsX, unitsX, fieldsY, unitsY;
        bool center;
        std::int32_t offsetZ;
        MapVector shift;
    } cases[] = {
        {2, 64, 2, 64, false, 0, {0, 0, 0}},
        {2, 64, 2, 64, true, 0, {-64, 64, 0}},
        {2, 64, 2, 64, true, -30, {-64, 64, -30}},
        {1, 3, 1, 3, true, 0, {-1, 1, 0}},  // an odd extent: the middle half a unit off
        {2, -64, 2, -64, true, 0, {64, -64, 0}},
    };
    for (const auto& c : cases) {
        s.fieldsX = c.fieldsX, s.unitsX = c.unitsX, s.fieldsY = c.fieldsY, s.unitsY = c.unitsY;
        LevelOptions options;
        options.center = c.center;
        options.offsetZ = c.offsetZ;
        const LevelComposition level = compose(s, ramp3x3Image(), options);
        EXPECT_EQ(level.shift.x, c.shift.x);
        EXPECT_EQ(level.shift.y, c.shift.y);
        EXPECT_EQ(level.shift.z, c.shift.z);
        EXPECT_TRUE(level.hull.empty());
        EXPECT_TRUE(level.entities.empty());
    }
}

TEST(ComposeLevel, HullTouchesTheTerrainAndLeavesHeadroom) {
    LevelOptions options;
    options.seal = options.center = true;
    options.headroom = 100;
    const LevelComposition level = compose(ramp3x3Settings(), ramp3x3Image(), options);
    // The centred grid spans -64..64 both ways; heights -8..40, brushes 8 thick.
    ASSERT_EQ(level.hull.size(), 6u);
    const auto& floor = level.hull[0];
    const auto& ceiling = level.hull[1];
    EXPECT_EQ(floor.max.z, -16);
    EXPECT_EQ(floor.min.z, -32);
    EXPECT_EQ(ceiling.min.z, 140);
    EXPECT_EQ(ceiling.max.z, 156);
    for (const BoxBrush* cover : {&floor, &ceiling}) {
        EXPECT_EQ(cover->min.x, -80);
        EXPECT_EQ(cover->max.x, 80);
        EXPECT_EQ(cover->min.y, -80);
        EXPECT_EQ(cover->max.y, 80);
    }
    // West, east, south and north walls against the grid's edges, floor to ceiling.
    EXPECT_EQ(level.hull[2].max.x, -64);
    EXPECT_EQ(level.hull[3].min.x, 64);
    EXPECT_EQ(level.hull[4].max.y, -64);
    EXPECT_EQ(level.hull[5].min.y, 64);
    for (std::size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(level.hull[i].min.z, -16);
        EXPECT_EQ(level.hull[i].max.z, 140);
    }
    EXPECT_EQ(level.hullTexture, "e1u1/sky1");
    ASSERT_TRUE(level.hullSurface.has_value());
    EXPECT_EQ(level.hullSurface->flags, 4u);
    EXPECT_EQ(level.worldKeys.front(), (std::pair<std::string, std::string>{"sky", "unit1_"}));
}

// By default the sun lights the level from the direction asked, over a sky that gives off
// none; without the sun the sky does, and lamps replace both.
TEST(ComposeLevel, LitFromTheSkyByASunOrByLamps) {
    LevelOptions options;
    options.seal = options.center = true;
    const LevelComposition sunny = compose(ramp3x3Settings(), ramp3x3Image(), options);
    EXPECT_EQ(sunny.worldKeys, (EntityKeys{{"sky", "unit1_"},
                                           {"_sun", "sun_target"},
                                           {"_sun_light", "150"},
                                           {"_sun_ambient", "60"},
                                           {"_sun_color", "1 1 1"}}));
    const PointEntity* target = nullptr;
    const PointEntity* pointer = nullptr;
    for (const PointEntity& e : sunny.entities) {
        if (e.classname == "info_null") target = &e;
        if (e.classname == "light") pointer = &e;
    }
    ASSERT_TRUE(target && pointer);
    EXPECT_EQ(target->keys, (EntityKeys{{"targetname", "sun_target"}}));
    EXPECT_EQ(pointer->keys, (EntityKeys{{"target", "sun_target"}}));
    // From azimuth 60, elevation 35: the sun lies east-north-east and up from the target.
    ASSERT_TRUE(pointer->exactOrigin.has_value());
    EXPECT_NEAR(pointer->exactOrigin->x - target->origin.x, 6.553, 0.001);
    EXPECT_NEAR(pointer->exactOrigin->y - target->origin.y, 11.350, 0.001);
    EXPECT_NEAR(pointer->exactOrigin->z - target->origin.z, 9.177, 0.001);
    EXPECT_GT(target->origin.z, sunny.terrain.highest.z);
    EXPECT_LT(target->origin.z, sunny.hull[1].min.z);

    options.light.sun = false;
    const LevelComposition skyLit = compose(ramp3x3Settings(), ramp3x3Image(), options);
    ASSERT_TRUE(skyLit.hullSurface.has_value());
    EXPECT_EQ(skyLit.hullSurface->flags, 5u);
    EXPECT_EQ(skyLit.hullSurface->value, gameProfile(Game::Quake2).light.skyWithoutSun);

    options.light.lamps = true;
    const LevelComposition lamps = compose(ramp3x3Settings(), ramp3x3Image(), options);
    EXPECT_EQ(lamps.hullSurface->flags, 4u);
    EXPECT_EQ(lamps.worldKeys, (EntityKeys{{"sky", "unit1_"}}));
    EXPECT_EQ(lamps.entities.back().classname, "light");
    EXPECT_EQ(lamps.entities.back().keys, (EntityKeys{{"light", "450"}}));
}

TEST(ComposeLevel, OwnHullTextureDropsTheSky) {
    LevelOptions options;
    options.seal = true;
    options.hullTexture = "e1u1/metal1_3";
    const LevelComposition level = compose(ramp3x3Settings(), ramp3x3Image(), options);
    EXPECT_EQ(level.hullTexture, "e1u1/metal1_3");
    EXPECT_FALSE(level.hullSurface.has_value());
    EXPECT_TRUE(level.worldKeys.empty());
}

TEST(ComposeLevel, PlayersStandClearOfTheTerrainAndNeverAtTheOrigin) {
    // All heights 0: centred, the start would fall on 0 0 0 if it stood at the floor.
    const HeightfieldImage flat = testing::loadedImage(3, 3, std::vector<std::uint8_t>(9, 128));
    LevelOptions options;
    options.seal = options.center = true;
    options.offsetZ = -25;
    const LevelComposition level = compose(ramp3x3Settings(), flat, options);
    ASSERT_GE(level.entities.size(), 3u);
    EXPECT_EQ(level.entities[0].classname, "info_player_start");
    EXPECT_EQ(level.entities[1].classname, "info_player_deathmatch");
    const MapVector& start = level.entities[0].origin;
    EXPECT_FALSE(start.x == 0 && start.y == 0 && start.z == 0);
    EXPECT_GE(start.z - 24, -25);  // the feet above the terrain's top

    // On the ramp the middle vertex stands at 24; the faces east of it rise by a quarter
    // unit per unit, so the 32 x 32 footprint reaches up to 28 at its edge, between vertices.
    options.offsetZ = 0;
    const MapVector onRamp = compose(ramp3x3Settings(), ramp3x3Image(), options).entities[0].origin;
    EXPECT_EQ(onRamp.z - 24, 29);
}

// A sealed Quake 2 level buries the prisms' sides and bottoms: nodraw, they leave the
// compiler no face to lay on their planes. Elsewhere they may be seen and stay as the tops.
TEST(TerrainFacesOf, SealedQuake2BuriesTheSidesAndBottoms) {
    constexpr std::uint32_t kDetail = kDetailSurface.contents;
    const struct {
        Game game;
        bool seal, detail;
        std::optional<FaceSurface> top, buried;
    } cases[] = {
        {Game::Quake2, true, true, kDetailSurface, FaceSurface{kDetail, kNodrawFlag, 0}},
        {Game::Quake2, true, false, std::nullopt, FaceSurface{0, kNodrawFlag, 0}},
        {Game::Quake2, false, true, kDetailSurface, kDetailSurface},
        {Game::Quake1, true, true, std::nullopt, std::nullopt},
    };
    const auto fields = [](const std::optional<FaceSurface>& surface) {
        return surface ? std::to_string(surface->contents) + " " + std::to_string(surface->flags) +
                             " " + std::to_string(surface->value)
                       : std::string("none");
    };
    for (const auto& c : cases) {
        LevelOptions options;
        options.seal = c.seal;
        options.detail = c.detail;
        const TerrainFaces faces = terrainFaces("rock", options, gameProfile(c.game));
        EXPECT_EQ(fields(faces.surface), fields(c.top)) << c.seal << c.detail;
        EXPECT_EQ(fields(faces.sidesAndBottomSurface()), fields(c.buried)) << c.seal << c.detail;
    }
}

TEST(CompositionProblem, RefusesLevelsBeyond32BitsAndTooLittleHeadroom) {
    const GenerationSettings s = ramp3x3Settings();
    const auto problemWith = [&](auto change) {
        LevelOptions options;
        change(options);
        return compositionProblem(s, options, gameProfile(Game::Quake2));
    };
    using Problem = CompositionProblem;
    EXPECT_EQ(problemWith([](LevelOptions&) {}), Problem::None);
    EXPECT_EQ(problemWith([](LevelOptions& o) { o.offsetX = INT_MAX - 100; }),
              Problem::LeavesThirtyTwoBits);
    // Every sum the composition forms: the hull's ceiling above the highest terrain.
    EXPECT_EQ(problemWith([](LevelOptions& o) { o.seal = true, o.headroom = INT_MAX; }),
              Problem::LeavesThirtyTwoBits);
    EXPECT_EQ(problemWith([](LevelOptions& o) { o.seal = true, o.offsetZ = INT_MAX - 300; }),
              Problem::LeavesThirtyTwoBits);
    // A negative headroom would put the ceiling into the terrain.
    EXPECT_EQ(problemWith([](LevelOptions& o) { o.seal = true, o.headroom = -5; }),
              Problem::HeadroomTooSmall);
    EXPECT_EQ(problemWith([](LevelOptions& o) { o.seal = true, o.headroom = 63; }),
              Problem::HeadroomTooSmall);
}

}  // namespace
}  // namespace morvane
