#include <gtest/gtest.h>

#include "mapgen/LevelEntities.h"

namespace morvane {
namespace {

// A grid of 64-unit cells from the origin towards -Y, as the writer lays them out.
GridSurface grid(std::int32_t cells, std::function<std::int32_t(std::int32_t, std::int32_t)> z,
                 std::int32_t units = 64) {
    return GridSurface(cells, cells, [=](std::int32_t c, std::int32_t r) {
        return MapVector{c * units, -r * units, z(c, r)};
    });
}

// Rising 16 units per cell along X: the surface between vertices is z = x / 4.
const GridSurface kRamp = grid(4, [](std::int32_t c, std::int32_t) { return 16 * c; });

TEST(HighestTop, FollowsTheSurfaceBetweenVertices) {
    struct Case {
        Area area;
        double highest;
    };
    const Case cases[] = {
        {{10, -100, 42, -90}, 10.5},  // no vertex under the area
        {{-40, -40, 0, 0}, 0},        // the area reaches past the grid
        {{100, -250, 300, -200}, 64},
    };
    for (const Case& c : cases) {
        const std::optional<double> top = highestTop(kRamp, c.area);
        ASSERT_TRUE(top.has_value());
        EXPECT_DOUBLE_EQ(*top, c.highest) << c.area.x0 << " " << c.area.y0;
    }
    EXPECT_FALSE(highestTop(kRamp, {300, -100, 400, -90}).has_value());
}

TEST(HighestTop, FindsAPeakInsideTheArea) {
    const GridSurface peak =
        grid(2, [](std::int32_t c, std::int32_t r) { return c == 1 && r == 1 ? 50 : 0; });
    EXPECT_DOUBLE_EQ(*highestTop(peak, {48, -80, 80, -48}), 50);
    // On the face rising to the peak, z = 50 (x - y - 64) / 64: 12.5 at (40, -40).
    EXPECT_DOUBLE_EQ(*highestTop(peak, {32, -40, 40, -32}), 12.5);
}

TEST(PlayerStart, StandsOneUnitAboveTheHighestGroundUnderItsBox) {
    // Under the box, x runs from 84 to 116: the ground reaches 29.
    EXPECT_EQ(playerStartAt(kRamp, 100, -100)->z, 29 + 1 + kPlayerFeetBelowOrigin);
    EXPECT_EQ(playerStartAt(kRamp, 100, -100)->x, 100);
    EXPECT_FALSE(playerStartAt(kRamp, 1000, -100).has_value());
}

TEST(PlayerStart, IsNeverAtTheOrigin) {
    // Ground at -25 under the box would put the origin exactly on 0 0 0.
    const GridSurface low = GridSurface(2, 2, [](std::int32_t c, std::int32_t r) {
        return MapVector{-64 + 64 * c, 64 - 64 * r, -25};
    });
    const MapVector start = *playerStartAt(low, 0, 0);
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(start.y, 0);
    EXPECT_EQ(start.z, 1);
}

TEST(PlayerStart, FindsTheGroundOfGridsLaidOutTheOtherWay) {
    const GridSurface mirrored = GridSurface(4, 4, [](std::int32_t c, std::int32_t r) {
        return MapVector{-64 * c, 64 * r, 16 * c};
    });
    EXPECT_EQ(playerStartAt(mirrored, -100, 100)->z, 29 + 1 + kPlayerFeetBelowOrigin);
}

TEST(TerrainLights, ALatticeAtMostTheSpacingApartAboveTheLocalGround) {
    const GridSurface flat = grid(10, [](std::int32_t, std::int32_t) { return 5; });
    const std::vector<PointLight> lights = terrainLights(flat, {0, -640, 640, 0}, 1000);
    ASSERT_EQ(lights.size(), 16u);  // 640 / 192 rounds up to 4 along each axis
    EXPECT_EQ(lights[0].origin.x, 80);
    EXPECT_EQ(lights[0].origin.y, -560);
    EXPECT_EQ(lights[5].origin.x, 240);
    for (const PointLight& light : lights) {
        EXPECT_EQ(light.origin.z, 5 + 128);
        EXPECT_EQ(light.value, 1000);
    }
}

TEST(TerrainLights, RiseWithTheGroundOfTheirOwnCellAndStayUnderTheCeiling) {
    const std::vector<PointLight> lights = terrainLights(kRamp, {0, -256, 256, 0}, 1000);
    ASSERT_EQ(lights.size(), 4u);
    EXPECT_EQ(lights[0].origin.z, 32 + 128);  // its cell ends at x = 128
    EXPECT_EQ(lights[2].origin.z, 64 + 128);
    for (const PointLight& light : terrainLights(kRamp, {0, -256, 256, 0}, 170)) {
        EXPECT_LE(light.origin.z, 170);
    }
}

}  // namespace
}  // namespace morvane
