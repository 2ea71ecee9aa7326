// The level as a mapper meets it, read back from the map the command line wrote: the
// starts stand on the terrain as written, every light hangs above it, the counts the
// summary gives are those of the text, --fit refuses what no bound brings inside, and
// the threads change nothing.
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "CommandLineFixture.h"
#include "WrittenSolids.h"
#include "WrittenWalk.h"

namespace morvane::testing {
namespace {

std::vector<tools::MapEntity> entitiesOf(const fs::path& map) {
    std::ifstream in(map, std::ios::binary);
    std::vector<tools::MapEntity> entities;
    std::string problem;
    EXPECT_TRUE(tools::readMapEntities(in, entities, problem)) << problem;
    return entities;
}

std::vector<tools::MapBrush> brushesOf(const std::vector<tools::MapEntity>& entities) {
    std::vector<tools::MapBrush> brushes;
    for (const tools::MapEntity& entity : entities) {
        brushes.insert(brushes.end(), entity.brushes.begin(), entity.brushes.end());
    }
    return brushes;
}

tools::Heightmap spike(int side) {
    tools::Heightmap map;
    map.width = map.height = side;
    map.pixels.assign(std::size_t(side) * std::size_t(side), 0);
    map.pixels[std::size_t(side / 2) * std::size_t(side) + std::size_t(side / 2)] = 255;
    return map;
}

class WrittenLevelTest : public CommandLineTest {
  protected:
    // Writes the level and reads it back; fails the test unless the program wrote it.
    std::vector<tools::MapEntity> level(const std::string& image, const std::string& options,
                                        const std::string& name = "level.map") {
        const fs::path map = folder / name;
        const ProgramRun result =
            run(shellQuoted(image) + " -o " + shellQuoted(map.string()) + " " + options);
        EXPECT_EQ(result.exitCode, 0) << options << "\n" << result.err;
        return entitiesOf(map);
    }
};

// The player's box touches no brush, and its feet are within 2 units of the highest
// written surface under it; every light is above the surface under it. Starts and lights
// used to be placed on the full grid while a simplified one was written, up to 24 units
// inside it.
TEST_F(WrittenLevelTest, StartsAndLightsStandOnTheSurfaceAsWritten) {
    const std::string terrains[] = {
        image("seed4.tga", tools::makeNoise(65, 65, 4)),
        image("seed7.tga", tools::makeNoise(65, 65, 7)),
        image("seed15.tga", tools::makeNoise(65, 65, 15)),
        image("seed19.tga", tools::makeNoise(65, 65, 19)),
        MORVANE_SAMPLE_IMAGE,
        image("flat.tga", tools::makeRampX(1, 1)),
        image("spike.tga", spike(65)),
    };
    const char* modes[] = {
        "", "--max-error 4", "--max-error 8", "--max-error 16", "--max-error 48", "--fit"};
    bool lamps = false;  // every other level lit by lamps, the others by the sun
    for (const std::string& terrain : terrains) {
        for (const char* mode : modes) {
            lamps = !lamps;
            const std::string options = std::string("--game-ready --fields-x 40 --fields-y 40 ") +
                                        "--z-high 400 " + mode + (lamps ? " --lamps" : "");
            SCOPED_TRACE(terrain + " " + options);
            const std::vector<tools::MapEntity> entities = level(terrain, options);
            const std::vector<Solid> solids = solidsOf(brushesOf(entities));
            int starts = 0, lights = 0;
            for (const tools::MapEntity& entity : entities) {
                const std::string classname = entity.value("classname");
                ExactPoint point{};
                if (classname.rfind("info_player_", 0) != 0 && entity.originPoint(point)) {
                    lights += classname == "light";
                    const Box under{{point.x - 0.5, point.y - 0.5, -1e6},
                                    {point.x + 0.5, point.y + 0.5, point.z}};
                    const std::optional<double> ground = highestInside(solids, under);
                    ASSERT_TRUE(ground.has_value());
                    EXPECT_LT(*ground, point.z) << "light at " << point.x << " " << point.y;
                    continue;
                }
                MapVector origin{};
                if (!entity.origin(origin)) continue;
                ++starts;
                const Box box = playerBox(origin);
                EXPECT_FALSE(touchesAny(solids, box)) << classname << " at " << origin.z;
                const Box under{{box.low[0], box.low[1], -1e6},
                                {box.high[0], box.high[1], box.low[2]}};
                const std::optional<double> ground = highestInside(solids, under);
                ASSERT_TRUE(ground.has_value());
                EXPECT_LE(box.low[2] - *ground, 2) << classname << " floats above the ground";
            }
            EXPECT_GE(starts, 2);
            EXPECT_GT(lights, 0);
        }
    }
}

tools::Heightmap ridgeWithShelf(int side) {
    tools::Heightmap map;
    map.width = map.height = side;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            // A steep ridge along the middle column; a level shelf near one corner.
            const bool shelf = row < side / 4 && column < side / 4;
            const int fromRidge = std::abs(column - side / 2);
            map.pixels.push_back(std::uint8_t(shelf ? 40 : std::max(0, 255 - 24 * fromRidge)));
        }
    }
    return map;
}

tools::Heightmap checkerboard(int side) {
    tools::Heightmap map;
    map.width = map.height = side;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            map.pixels.push_back((row + column) % 2 == 0 ? 0 : 255);
        }
    }
    return map;
}

// The player start and the deathmatch starts stand on ground a player does not slide
// off (every top under the box has a normal whose z is at least 0.7), spread at least 256
// units apart, four or more where the level has room; with no such ground a warning says
// so and the start stands on the flattest.
TEST_F(WrittenLevelTest, StartsStandOnWalkableGroundAndSpreadOut) {
    const struct {
        std::string image, options;
        bool walkable;
        std::size_t leastDeathmatch;
    } cases[] = {
        {image("flat.tga", tools::makeRampX(1, 1)), "--fields-x 30 --fields-y 30", true, 4},
        {MORVANE_SAMPLE_IMAGE, "--fields-x 40 --fields-y 40 --z-low 0 --z-high 1024", true, 4},
        {image("noise.tga", tools::makeNoise(64, 64, 7)), "--fields-x 20 --fields-y 20", true, 4},
        {image("ridge.tga", ridgeWithShelf(33)),
         "--fields-x 32 --fields-y 32 --z-low 0 --z-high 2048 --no-interpolate", true, 1},
        {image("checks.tga", checkerboard(17)), "--fields-x 16 --fields-y 16 --z-high 2048", false,
         1},
        // Quake 1's terrain is func_detail; its starts stand on it all the same.
        {MORVANE_SAMPLE_IMAGE,
         "--game quake1 --wad q.wad --fields-x 40 --fields-y 40 --z-low 0 --z-high 1024", true, 4},
        {image("noise.tga", tools::makeNoise(64, 64, 7)),
         "--game quake1 --wad q.wad --fields-x 20 --fields-y 20 --map-format valve220", true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image + " " + c.options);
        const fs::path map = folder / "starts.map";
        const ProgramRun result = run(shellQuoted(c.image) + " -o " + shellQuoted(map.string()) +
                                      " --game-ready " + c.options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.find("no spot of the terrain is level enough") == std::string::npos,
                  c.walkable)
            << result.err;
        const std::vector<tools::MapEntity> entities = entitiesOf(map);
        const std::vector<Solid> solids = solidsOf(brushesOf(entities));
        std::vector<MapVector> deathmatch;
        int players = 0;
        for (const tools::MapEntity& entity : entities) {
            const std::string classname = entity.value("classname");
            MapVector origin{};
            if (classname.rfind("info_player_", 0) != 0 || !entity.origin(origin)) continue;
            const Box box = playerBox(origin);
            EXPECT_FALSE(touchesAny(solids, box)) << classname;
            const Box under{{box.low[0] + 0.01, box.low[1] + 0.01, -1e6},
                            {box.high[0] - 0.01, box.high[1] - 0.01, box.low[2]}};
            if (c.walkable) {
                EXPECT_GE(leastUprightInside(solids, under), 0.7) << classname;
            }
            if (classname == "info_player_start") ++players;
            if (classname == "info_player_deathmatch") deathmatch.push_back(origin);
        }
        EXPECT_EQ(players, 1);
        EXPECT_GE(deathmatch.size(), c.leastDeathmatch);
        for (std::size_t i = 0; i < deathmatch.size(); ++i) {
            for (std::size_t j = i + 1; j < deathmatch.size(); ++j) {
                EXPECT_GE(std::hypot(double(deathmatch[i].x) - deathmatch[j].x,
                                     double(deathmatch[i].y) - deathmatch[j].y),
                          256);
            }
        }
    }
}

// The room inside the hull: the inner faces of its walls, from the sky brushes' boxes
// (each wall thin along the axis it closes).
struct Room {
    double west = 0, east = 0, south = 0, north = 0;
    double middleX() const { return (west + east) / 2; }
    double middleY() const { return (south + north) / 2; }
    double narrowest() const { return std::min(east - west, north - south); }
    double fromWalls(const MapVector& at) const {
        return std::min({at.x - west, east - at.x, at.y - south, north - at.y});
    }
};

Room roomInsideHull(const std::vector<tools::MapBrush>& brushes) {
    std::vector<tools::MapBrush> sky;
    for (const tools::MapBrush& brush : brushes) {
        const std::string& texture = brush.textures.front();
        if (texture.size() >= 4 && texture.compare(texture.size() - 4, 4, "sky1") == 0) {
            sky.push_back(brush);
        }
    }
    const std::vector<Solid> hull = solidsOf(sky);
    Box outside = hull.front().bounds;
    for (const Solid& box : hull) {
        for (int k = 0; k < 3; ++k) {
            outside.low[k] = std::min(outside.low[k], box.bounds.low[k]);
            outside.high[k] = std::max(outside.high[k], box.bounds.high[k]);
        }
    }
    Room room;
    for (const Solid& wall : hull) {
        const Box& b = wall.bounds;
        const double size[3] = {b.high[0] - b.low[0], b.high[1] - b.low[1], b.high[2] - b.low[2]};
        const int thin = int(std::min_element(size, size + 3) - size);
        if (thin == 2) continue;  // the floor or the ceiling
        const bool low = b.low[thin] + b.high[thin] < outside.low[thin] + outside.high[thin];
        double& face = thin == 0 ? (low ? room.west : room.east) : (low ? room.south : room.north);
        face = low ? b.high[thin] : b.low[thin];
    }
    return room;
}

double angleOf(const tools::MapEntity& start) {
    const std::string angle = start.value("angle");
    EXPECT_FALSE(angle.empty()) << "a start without an angle faces east";
    return angle.empty() ? 0 : std::stod(angle);
}

// Every start stands at least 128 units from every wall of the hull, looks along a walk
// of 512 units or more (the engines' steps, slopes and box, on the written brushes), and
// into the level: toward its middle, or where the walk goes farther than behind it. A
// level too small for that is warned of, its starts looking the more open way. Starts
// used to stand against the walls, all looking east, one with 125 units to walk.
TEST_F(WrittenLevelTest, StartsHaveRoomAndLookIntoTheLevel) {
    const std::string noise32 = image("noise32.tga", tools::makeNoise(33, 33, 7));
    const std::string noise64 = image("noise64.tga", tools::makeNoise(65, 65, 4));
    const char* kSmall = "Use more cells or larger --units-x and --units-y.";
    const char* kRough = "Use a smaller --z-high, larger cells or --max-error.";
    const struct {
        std::string image, options;
        const char* warns;  // the remedy of the warning; none where the level has room
    } cases[] = {
        {MORVANE_SAMPLE_IMAGE, "", nullptr},
        {MORVANE_SAMPLE_IMAGE,
         "--game quake1 --wad q.wad --fields-x 32 --fields-y 32 --z-low 0 --z-high 1024 --fit",
         nullptr},
        {MORVANE_SAMPLE_IMAGE, "--fields-x 64 --fields-y 64 --z-low 0 --z-high 512 --fit", nullptr},
        {noise32, "--fields-x 32 --fields-y 32", nullptr},
        {noise32, "--game quake1 --wad q.wad --fields-x 32 --fields-y 32 --map-format valve220",
         nullptr},
        {noise64, "--fields-x 64 --fields-y 64 --units-x 48 --units-y 48 --max-error 8", nullptr},
        {noise64, "--game quake1 --wad q.wad --fields-x 64 --fields-y 64 --max-error 16", nullptr},
        // Too small: 384 units across; too rough: white noise a kilometre high.
        {MORVANE_SAMPLE_IMAGE, "--fields-x 6 --fields-y 6", kSmall},
        {noise32,
         "--game quake1 --wad q.wad --fields-x 32 --fields-y 32 --z-low 0 --z-high 1024 --fit",
         kRough},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image + " " + c.options);
        const fs::path map = folder / "room.map";
        const ProgramRun result = run(shellQuoted(c.image) + " -o " + shellQuoted(map.string()) +
                                      " --game-ready " + c.options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::size_t warning = result.err.find("the level leaves its starts little room");
        EXPECT_EQ(warning == std::string::npos, c.warns == nullptr) << result.err;
        if (c.warns) EXPECT_NE(result.err.find(c.warns, warning), std::string::npos) << result.err;
        const std::vector<tools::MapEntity> entities = entitiesOf(map);
        const std::vector<tools::MapBrush> brushes = brushesOf(entities);
        const SolidIndex solids(solidsOf(brushes));
        const Room room = roomInsideHull(brushes);
        const bool quake1 = c.options.find("--game quake1") != std::string::npos;
        const PlayerBox& player = gameProfile(quake1 ? Game::Quake1 : Game::Quake2).player;
        for (const tools::MapEntity& entity : entities) {
            MapVector origin{};
            if (entity.value("classname").rfind("info_player_", 0) != 0 || !entity.origin(origin))
                continue;
            SCOPED_TRACE(entity.value("classname") + " at " + std::to_string(origin.x) + " " +
                         std::to_string(origin.y));
            const double yaw = angleOf(entity);
            const double ahead = roomAhead(solids, origin, yaw, player);
            const double behind = roomAhead(solids, origin, yaw + 180, player);
            const double toMiddle = std::cos(yaw * kDegree) * (room.middleX() - origin.x) +
                                    std::sin(yaw * kDegree) * (room.middleY() - origin.y);
            EXPECT_TRUE(toMiddle >= 0 || ahead > behind) << "looks out of the level";
            // As far from the walls as a level too small for 128 allows.
            EXPECT_GE(room.fromWalls(origin), std::min(128.0, room.narrowest() / 2 - 1));
            if (!c.warns) {
                EXPECT_GE(ahead, 512);
            } else {
                EXPECT_GE(ahead, behind);
            }
        }
    }
}

// The numbers of "Compiler budget:" in the summary.
struct Budget {
    std::int64_t brushes = -1, sides = -1, planes = -1, entities = -1;
    std::int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
};

std::int64_t number(const std::string& grouped) {
    std::string digits;
    for (const char c : grouped) {
        if (c != ',') digits += c;
    }
    return std::stoll(digits);
}

Budget budgetIn(const std::string& summary) {
    static const std::regex line(
        "Compiler budget for Quake 2: brushes ([0-9,]+) of [0-9,]+; brush sides ([0-9,]+) of "
        "[0-9,]+; planes "
        "([0-9,]+) of [0-9,]+; entities ([0-9,]+) of [0-9,]+; X (-?[0-9]+)\\.\\.(-?[0-9]+), Y "
        "(-?[0-9]+)\\.\\.(-?[0-9]+), Z (-?[0-9]+)\\.\\.(-?[0-9]+)");
    std::smatch m;
    Budget b;
    if (!std::regex_search(summary, m, line)) return b;
    b.brushes = number(m[1]), b.sides = number(m[2]), b.planes = number(m[3]);
    b.entities = number(m[4]);
    b.x0 = std::stoll(m[5]), b.x1 = std::stoll(m[6]), b.y0 = std::stoll(m[7]);
    b.y1 = std::stoll(m[8]), b.z0 = std::stoll(m[9]), b.z1 = std::stoll(m[10]);
    return b;
}

// What decided the warnings, --fit and --strict equals what the compiler's rules give
// the written text: its brushes read back by the map reader, counted with the compiler's
// bevels and planes in pairs, its extent from every brush corner and entity origin.
TEST_F(WrittenLevelTest, TheSummarysCountsAreThoseOfTheText) {
    const std::string noise = image("noise.tga", tools::makeNoise(64, 64, 7));
    const char* cases[] = {
        "--fields-x 20 --fields-y 20",
        "--fields-x 60 --fields-y 60 --units-x 48 --units-y 48 --max-error 8",
        "--game-ready --fields-x 30 --fields-y 30",
        "--game-ready --fields-x 60 --fields-y 60 --units-x 48 --units-y 48 --z-high 300 --fit",
    };
    for (const char* options : cases) {
        SCOPED_TRACE(options);
        const fs::path map = folder / "counted.map";
        const ProgramRun result =
            run(shellQuoted(noise) + " -o " + shellQuoted(map.string()) + " --summary " + options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Budget budget = budgetIn(result.out);
        ASSERT_GE(budget.brushes, 0) << result.out;
        const std::vector<tools::MapEntity> entities = entitiesOf(map);
        const LimitsEstimate text = tools::estimateLimits(brushesOf(entities));
        EXPECT_EQ(budget.brushes, text.brushes);
        EXPECT_EQ(budget.sides, text.brushSides.value);
        EXPECT_EQ(budget.planes, text.planes.value);
        EXPECT_EQ(budget.entities, std::int64_t(entities.size()));
        MapVector low = text.lowest, high = text.highest;
        for (const tools::MapEntity& entity : entities) {
            MapVector origin{};
            if (!entity.origin(origin)) continue;
            low = {std::min(low.x, origin.x), std::min(low.y, origin.y), std::min(low.z, origin.z)};
            high = {std::max(high.x, origin.x), std::max(high.y, origin.y),
                    std::max(high.z, origin.z)};
        }
        EXPECT_EQ(budget.x0, low.x);
        EXPECT_EQ(budget.x1, high.x);
        EXPECT_EQ(budget.y0, low.y);
        EXPECT_EQ(budget.y1, high.y);
        EXPECT_EQ(budget.z0, low.z);
        EXPECT_EQ(budget.z1, high.z);
    }
}

// Where no error bound brings the level inside, --fit says so and what would help,
// writes nothing and fails, as --strict does.
TEST_F(WrittenLevelTest, FitRefusesWhatNoBoundBringsInside) {
    const std::string noise = image("noise.tga", tools::makeNoise(64, 64, 7));
    const struct {
        std::string options, says;
    } cases[] = {
        // 256 cells of 48 units span +-6,144: wider than the compiler's world.
        {"--fields-x 256 --fields-y 256 --units-x 48 --units-y 48",
         "morvane-cli: error: the level spans X -6160..6160"},
        {"--units-z 0", "morvane-cli: error: --units-z 0 gives brushes without thickness"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const fs::path map = folder / "fit.map";
        const ProgramRun result = run(shellQuoted(noise) + " -o " + shellQuoted(map.string()) +
                                      " --game-ready --fit " + c.options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("--fit: no --max-error brings the level within the compiler's "
                                  "limits"),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("fits the compiler's limits"), std::string::npos);
        EXPECT_FALSE(fs::exists(map));
    }
}

// The simplifier's threads share out its work; the map is the same on any number.
TEST_F(WrittenLevelTest, TheSameMapOnAnyNumberOfThreads) {
    const std::string noise = image("noise.tga", tools::makeNoise(129, 129, 7));
    std::string first;
    for (const char* threads : {"1", "2", "8"}) {
        const std::string name = std::string("threads-") + threads + ".map";
        level(noise,
              "--game-ready --fields-x 260 --fields-y 260 --units-x 16 --units-y 16 "
              "--max-error 6 --threads " +
                  std::string(threads),
              name);
        const std::string text = readFile((folder / name).string());
        if (first.empty()) {
            first = text;
            EXPECT_GT(first.size(), 100000u);
        } else {
            EXPECT_TRUE(text == first) << threads << " threads wrote another map";
        }
    }
}

// The sun's direction, from the light to the info_null it targets, read back from the
// map: within 0.1 degree of the azimuth and elevation asked. Whole-unit origins 16 units
// apart bent it by up to 3.6 degrees and turned a low sun horizontal.
TEST_F(WrittenLevelTest, TheSunShinesFromTheDirectionAsked) {
    constexpr double kDegree = 3.14159265358979323846 / 180;
    const struct {
        double azimuth, elevation;
    } suns[] = {{60, 35}, {30, 0.5}, {30, 2}, {30, 5}, {0, 89}, {-135, 45}, {359.9, 10}, {0, 90}};
    const std::string sample = MORVANE_SAMPLE_IMAGE;
    for (const auto& sun : suns) {
        std::ostringstream options;
        options << "--game-ready --sun " << sun.azimuth << " " << sun.elevation;
        SCOPED_TRACE(options.str());
        ExactPoint target{}, light{};
        int found = 0;
        for (const tools::MapEntity& entity : level(sample, options.str())) {
            if (entity.value("targetname") == "sun_target") found += entity.originPoint(target);
            if (entity.value("target") == "sun_target") found += entity.originPoint(light);
        }
        ASSERT_EQ(found, 2);
        const double dx = light.x - target.x, dy = light.y - target.y, dz = light.z - target.z;
        const double elevation = std::atan2(dz, std::hypot(dx, dy)) / kDegree;
        EXPECT_NEAR(elevation, sun.elevation, 0.1);
        if (sun.elevation < 90) {
            const double turn = std::remainder(std::atan2(dy, dx) / kDegree - sun.azimuth, 360);
            // An azimuth off by t degrees moves the sun by t cos(elevation) degrees.
            EXPECT_NEAR(turn * std::cos(sun.elevation * kDegree), 0, 0.1);
        }
    }
}

}  // namespace
}  // namespace morvane::testing
