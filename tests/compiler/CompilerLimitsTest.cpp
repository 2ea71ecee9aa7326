#include <gtest/gtest.h>

#include <vector>

#include "TestBrushes.h"
#include "compiler/LimitsCounter.h"
#include "games/TargetProfile.h"

namespace morvane {
namespace {

const TargetProfile& kQuake2 = targetProfile(Target::Quake2);

using Known = LimitCount::Known;
using testing::box;
using testing::Brush;
using testing::prism;
using testing::prismOnFloor;

// Six walls, 16 units thick, around the cube from -512 to 512: what seals each case.
std::vector<Brush> hull() {
    return testing::walls({-512, -512, -512}, {512, 512, 512}, 16);
}

LimitsEstimate estimateOf(const std::vector<Brush>& brushes) {
    CompilerLimitsCounter counter(kQuake2.limits);
    for (const Brush& brush : brushes) {
        counter.addBrush(brush.data(), brush.size());
        for (const PlaneLine& line : brush) {
            for (const MapVector& point : line.points) counter.addPoint(point);
        }
    }
    return counter.estimate();
}

std::vector<Brush> withHull(std::vector<Brush> brushes) {
    for (Brush& wall : hull()) brushes.push_back(wall);
    return brushes;
}

const std::array<MapVector, 3> kSlopedTop = {{{0, -64, 17}, {0, 0, 3}, {64, 0, 5}}};
const std::array<MapVector, 3> kLargeTop = {{{-300, -250, 40}, {-280, 310, -20}, {330, 100, 90}}};

// Each case sealed in the hull, as the compiler (bsp stage) counted it: the hull alone
// is 6 brushes, 36 sides, 40 planes.
struct CountCase {
    const char* name;
    std::vector<Brush> brushes;
    std::int64_t brushCount, sides, planes;
};

std::vector<CountCase> countCases() {
    return {
        {"hull alone", {}, 6, 36, 40},
        {"box", {box({0, 0, 0}, {64, 64, 64})}, 7, 42, 48},
        {"flat prism", {prism({{{0, -64, 16}, {0, 0, 16}, {64, 0, 16}}}, 8)}, 7, 43, 50},
        {"sloped prism", {prism(kSlopedTop, 8)}, 7, 51, 66},
        {"sloped cell",
         {prism(kSlopedTop, 8), prism({{{0, -64, 17}, {64, 0, 5}, {64, -64, 15}}}, 8)},
         8,
         65,
         80},
        {"large free-angled prism", {prism(kLargeTop, 24)}, 7, 56, 80},
        {"large prism on a flat floor", {prismOnFloor(kLargeTop, -60)}, 7, 48, 64},
        // The third brush's bound plane lies within tolerance of the second's, and the
        // compiler, writing the second out, finds the newer plane: one more side.
        {"bound plane found again differently",
         {prism({{{320, -128, -12}, {320, -64, -3}, {384, -64, 21}}}, 8),
          prism({{{384, -128, -5}, {384, -64, 21}, {448, -64, -12}}}, 8),
          prism({{{768, -320, -12}, {832, -256, 12}, {832, -320, 2}}}, 8)},
         9,
         78,
         116},
    };
}

TEST(CompilerLimitsCounter, CountsAsTheCompilerCountedSmallMaps) {
    for (const CountCase& c : countCases()) {
        const LimitsEstimate e = estimateOf(withHull(c.brushes));
        EXPECT_EQ(e.brushes, c.brushCount) << c.name;
        EXPECT_EQ(e.brushSides.known, Known::Counted) << c.name;
        EXPECT_EQ(e.brushSides.value, c.sides) << c.name;
        EXPECT_EQ(e.planes.value, c.planes) << c.name;
        EXPECT_TRUE(brokenLimits(e, kQuake2.limits).empty()) << c.name;
    }
}

// What the compiler says about each: zero depth "FloatPlane: bad normal", inside out
// "no visible sides on brush", a line twice "duplicate plane".
TEST(CompilerLimitsCounter, FindsTheBrushesTheCompilerComplainsAbout) {
    Brush twice = prism(kSlopedTop, 8);
    twice.push_back(twice[3]);
    const std::array<MapVector, 3> reversed = {kSlopedTop[0], kSlopedTop[2], kSlopedTop[1]};
    const BrushProblems flat = estimateOf(withHull({prism(kSlopedTop, 0)})).problems;
    const BrushProblems insideOut = estimateOf(withHull({prism(reversed, 8)})).problems;
    const BrushProblems repeated = estimateOf(withHull({twice})).problems;
    EXPECT_EQ(flat.planesWithoutNormal, 1);
    EXPECT_EQ(insideOut.withoutVisibleSides, 1);
    EXPECT_EQ(insideOut.planesWithoutNormal + insideOut.repeatedPlanes, 0);
    EXPECT_EQ(repeated.repeatedPlanes, 1);
    EXPECT_EQ(repeated.planesWithoutNormal + repeated.withoutVisibleSides, 0);
    EXPECT_EQ(estimateOf(withHull({prism(kSlopedTop, 8)})).problems.repeatedPlanes, 0);
}

// A top rising 1,790 units over 8 along X comes within the compiler's normal tolerance of
// the wall's direction and is stood upright onto it ("duplicate plane", then "bounds out
// of range"); 1,789 does not. Moved past the world, the same prism is the coordinates'
// breach instead, not counted twice.
TEST(CompilerLimitsCounter, CountsTopsStoodUprightInsideTheWorldOnly) {
    struct Case {
        const char* name;
        std::int32_t rise, x;
        std::int64_t outOfBounds, misshapen;
    };
    for (const Case& c : {Case{"just too gentle", 1789, 0, 0, 0}, Case{"steep", 1790, 0, 1, 1},
                          Case{"steep past the world", 1790, 4200, 1, 0}}) {
        const Brush steep = prism({{{c.x - 8, 120, 0}, {c.x - 8, 128, 0}, {c.x, 128, c.rise}}}, 8);
        const BrushProblems found = estimateOf({steep}).problems;
        EXPECT_EQ(found.outOfBounds, c.outOfBounds) << c.name;
        EXPECT_EQ(found.misshapen, c.misshapen) << c.name;
    }
}

// Rows of sloped cells, every height different, as many as it takes.
class SlopedRows {
  public:
    Brush next() {
        const std::int32_t c = n_ % 100, r = n_ / 100;
        const auto z = [&](std::int32_t i, std::int32_t j) { return (i * 7 + j * 13) % 29; };
        const std::int32_t x = 64 * c, y = -64 * r;
        const MapVector a{x, y - 64, z(c, r + 1)}, b{x, y, z(c, r)}, d{x + 64, y, z(c + 1, r)};
        const MapVector e{x + 64, y - 64, z(c + 1, r + 1)};
        return ++n_ % 2 ? prism({{a, b, d}}, 8) : prism({{a, d, e}}, 8);
    }

  private:
    std::int32_t n_ = 0;
};

TEST(CompilerLimitsCounter, StopsOnceSidesAreClearlyPastAndKeepsCountingBrushes) {
    CompilerLimitsCounter counter(kQuake2.limits);
    SlopedRows rows;
    std::int64_t given = 0;
    while (counter.wantsLines()) {
        const Brush brush = rows.next();
        counter.addBrush(brush.data(), brush.size());
        ++given;
    }
    EXPECT_GT(given, 4000);
    EXPECT_LT(given, 8192);
    counter.addBrushes(10000);
    const LimitsEstimate e = counter.estimate();
    EXPECT_EQ(e.brushes, given + 10000);
    EXPECT_EQ(e.brushSides.known, Known::MoreThan);
    EXPECT_EQ(e.brushSides.value, 65536);
    EXPECT_EQ(e.planes.known, Known::MoreThan);
    EXPECT_GT(e.planes.value, 0);
    const std::vector<LimitBreach> broken = brokenLimits(e, kQuake2.limits);
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(broken[0].limit, CompilerLimit::Brushes);
    EXPECT_EQ(broken[1].limit, CompilerLimit::BrushSides);
    EXPECT_TRUE(broken[1].moreThan);
}

TEST(CompilerLimitsCounter, StopsPastTheBrushLimitWhereTheCompilerStops) {
    CompilerLimitsCounter counter(kQuake2.limits);
    const Brush cube = box({0, 0, 0}, {64, 64, 64});
    for (int i = 0; i < 8192; ++i) counter.addBrush(cube.data(), cube.size());
    EXPECT_TRUE(counter.wantsLines());
    EXPECT_EQ(counter.estimate().brushSides.known, Known::Counted);
    counter.addBrush(cube.data(), cube.size());
    EXPECT_FALSE(counter.wantsLines());
    const LimitsEstimate e = counter.estimate();
    EXPECT_EQ(e.brushes, 8193);
    EXPECT_EQ(e.brushSides.known, Known::MoreThan);
    EXPECT_EQ(e.brushSides.value, 6 * 8192);
    EXPECT_EQ(brokenLimits(e, kQuake2.limits).size(), 1u);
}

// Every brush gets its six axis-aligned sides, so a total of 10,923 brushes or more is
// past the side limit too.
TEST(CompilerLimitsCounter, WithTooManyBrushesAnnouncedDerivesNothing) {
    struct Case {
        std::int64_t total;
        Known sides;
    };
    for (const Case c : {Case{9000, Known::NotCounted}, Case{10923, Known::MoreThan}}) {
        CompilerLimitsCounter counter(kQuake2.limits, c.total);
        EXPECT_FALSE(counter.wantsLines());
        counter.addBrushes(c.total);
        const LimitsEstimate e = counter.estimate();
        EXPECT_EQ(e.brushes, c.total);
        EXPECT_EQ(e.brushSides.known, c.sides) << c.total;
        EXPECT_EQ(e.planes.known, Known::NotCounted);
    }
}

TEST(BrokenLimits, CoordinatesMustStayStrictlyInsideAndNamesShort) {
    struct Case {
        MapVector point;
        std::size_t nameLength;
        std::vector<CompilerLimit> broken;
    };
    const std::vector<Case> cases = {
        {{4095, -4095, 0}, 31, {}},
        {{4096, 0, 0}, 31, {CompilerLimit::Coordinates}},
        {{0, 0, -4096}, 31, {CompilerLimit::Coordinates}},
        {{0, 0, 0}, 32, {CompilerLimit::TextureName}},
    };
    for (const Case& c : cases) {
        CompilerLimitsCounter counter(kQuake2.limits);
        counter.addPoint({0, 0, 0});
        counter.addPoint(c.point);
        counter.addTextureName(std::string(c.nameLength, 'a'));
        std::vector<CompilerLimit> broken;
        for (const LimitBreach& b : brokenLimits(counter.estimate(), kQuake2.limits))
            broken.push_back(b.limit);
        EXPECT_EQ(broken, c.broken) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
}

TEST(BrokenLimits, NamesTheFurthestCoordinate) {
    CompilerLimitsCounter counter(kQuake2.limits);
    counter.addPoint({-4100, 5000, 0});
    const std::vector<LimitBreach> broken = brokenLimits(counter.estimate(), kQuake2.limits);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].found, 5000);
}

// Quake 1's compiler counts no brushes, sides, planes or entities; version 29's fields set
// the tree's limits, which BSP2's 32-bit fields lift; the world's bound and the names'
// length hold for both.
TEST(BrokenLimits, Quake1HoldsTheLimitsItsCompilerAndFormatSet) {
    LimitsEstimate many;
    many.brushes = 1000000;
    many.brushSides = {Known::Counted, 5000000};
    many.entities = 100000;
    many.tree[std::size_t(CompilerLimit::Clipnodes) - kFirstTreeLimit] = {Known::Estimated, 65521};
    many.tree[std::size_t(CompilerLimit::Nodes) - kFirstTreeLimit] = {Known::Estimated, 32767};
    many.anyPoint = true;
    many.highest = {4096, 0, 0};
    many.longestTextureName = 16;
    const auto broken = [&](Target target) {
        std::vector<CompilerLimit> limits;
        for (const LimitBreach& b : brokenLimits(many, targetProfile(target).limits))
            limits.push_back(b.limit);
        return limits;
    };
    EXPECT_EQ(broken(Target::Quake1),
              (std::vector<CompilerLimit>{CompilerLimit::Clipnodes, CompilerLimit::Coordinates,
                                          CompilerLimit::TextureName}));
    EXPECT_EQ(broken(Target::Quake1Bsp2), std::vector<CompilerLimit>{CompilerLimit::TextureName});
    many.highest = {32768, 0, 0};
    EXPECT_EQ(broken(Target::Quake1Bsp2),
              (std::vector<CompilerLimit>{CompilerLimit::Coordinates, CompilerLimit::TextureName}));
}

}  // namespace
}  // namespace morvane
