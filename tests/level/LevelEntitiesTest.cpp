// Where the entities stand on the terrain's brushes: the ground under an area, the start
// above it, the lights' lattice.
#include <gtest/gtest.h>

#include "TestImages.h"
#include "level/LevelEntities.h"
#include "level/TerrainSurvey.h"

namespace morvane {
namespace {

// 4 x 4 cells of 64 units from the origin towards -Y, rising 16 units per cell along X:
// between the vertices the surface is z = x / 4.
struct Ramp {
    HeightfieldImage image = testing::loadedImage(
        5, 5, std::vector<std::uint8_t>{0,  16, 32, 48, 64, 0,  16, 32, 48, 64, 0,  16, 32,
                                        48, 64, 0,  16, 32, 48, 64, 0,  16, 32, 48, 64});
    GenerationSettings settings = [] {
        GenerationSettings s = initialSettings();
        s.fieldsX = s.fieldsY = 4;
        s.zLow = 0;
        s.zHigh = 255;
        s.interpolate = false;
        return s;
    }();
    Terrain terrain{image, settings};

    TerrainSurvey survey(const std::vector<Area>& areas, const MapVector& shift = {0, 0, 0}) {
        return surveyTerrain(TerrainBrushes(terrain, shift, PrismBottoms::Slab), areas);
    }
};

TEST(TerrainSurvey, FollowsTheSurfaceBetweenVertices) {
    Ramp ramp;
    const struct {
        Area area;
        std::optional<double> highest;
    } cases[] = {
        {{10, -100, 42, -90}, 10.5},  // no vertex under the area
        {{-40, -40, 10, 0}, 2.5},     // the area reaches past the grid
        {{100, -250, 300, -200}, 64},
        {{300, -100, 400, -90}, std::nullopt},  // beside the grid
    };
    std::vector<Area> areas;
    for (const auto& c : cases) areas.push_back(c.area);
    const TerrainSurvey survey = ramp.survey(areas);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        EXPECT_EQ(survey.highestOver[i], cases[i].highest) << "area " << i;
    }
    EXPECT_EQ(survey.extent.lowest.z, -8);  // the default 8 units thick
    EXPECT_EQ(survey.extent.highest.z, 64);
    EXPECT_EQ(survey.extent.lowest.y, -256);
    EXPECT_EQ(survey.extent.highest.x, 256);
}

TEST(HighestOver, FindsAPeakInsideTheArea) {
    const TopTriangle face{{MapVector{0, 0, 0}, MapVector{64, -64, 50}, MapVector{0, -64, 0}}};
    EXPECT_DOUBLE_EQ(*highestOver(face, {48, -80, 80, -48}), 50);
    // On the face, z = 50 x / 64: 31.25 at x = 40.
    EXPECT_DOUBLE_EQ(*highestOver(face, {32, -60, 40, -50}), 31.25);
    const TopTriangle edgeOn{{MapVector{0, 0, 0}, MapVector{64, 0, 50}, MapVector{32, 0, 9}}};
    EXPECT_FALSE(highestOver(edgeOn, {0, -10, 64, 10}).has_value());
}

TEST(PlayerStart, StandsOneUnitAboveTheGroundAndNeverAtTheOrigin) {
    Ramp ramp;
    // Under the box at (100, -100), x runs from 84 to 116: the ground reaches 29.
    const PlayerBox& player = gameProfile(Game::Quake2).player;
    const TerrainSurvey survey = ramp.survey({playerFootprint(100, -100, player)});
    const MapVector start = playerStartOn(*survey.highestOver[0], 100, -100, player);
    EXPECT_EQ(start.z, 29 + 1 + 24);
    EXPECT_EQ(start.x, 100);
    // Ground at -25 under the box would put the origin exactly on 0 0 0.
    const MapVector low = playerStartOn(-25, 0, 0, player);
    EXPECT_EQ(low.z, 1);
}

TEST(LatticeLights, AtMostTheSpacingApartAboveTheirOwnGroundAndUnderTheCeiling) {
    Ramp ramp;
    const LightRule rule{192, 128, 1000};
    const LightLattice lattice = lightLattice(ramp.settings, 4096, rule);
    // 192 units take three 64-unit cells: 4 cells make two lattice cells each way.
    EXPECT_EQ(lattice.columns, (std::vector<std::int32_t>{0, 2, 4}));
    const std::vector<Area> areas = latticeAreas(lattice, ramp.settings, {0, 0, 0});
    const TerrainSurvey survey = ramp.survey(areas);
    const std::vector<PointLight> lights =
        latticeLights(lattice, ramp.settings, {0, 0, 0}, survey.highestOver, 1000, rule);
    ASSERT_EQ(lights.size(), 4u);
    EXPECT_EQ(lights[0].origin.x, 64);
    EXPECT_EQ(lights[0].origin.y, -64);
    EXPECT_EQ(lights[0].origin.z, 32 + 128);  // its cell ends at x = 128
    EXPECT_EQ(lights[1].origin.z, 64 + 128);
    EXPECT_EQ(lights[1].value, 1000);
    for (const PointLight& light :
         latticeLights(lattice, ramp.settings, {0, 0, 0}, survey.highestOver, 170, rule)) {
        EXPECT_LE(light.origin.z, 170);
    }
}

}  // namespace
}  // namespace morvane
