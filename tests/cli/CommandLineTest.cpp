// The command line's maps, settings, messages and exit codes, run as a program.
#include <sys/stat.h>

#include <fstream>

#include "CommandLineFixture.h"

namespace morvane::testing {
namespace {

const std::string kRamp = std::string(MORVANE_TEST_DATA) + "/ramp-3x3.tga";
const std::string kRampOptions =
    "--fields-x 2 --fields-y 2 --no-interpolate --texture e1u1/grass1_8";
// The ramp's level is 128 units across: its start stands in the middle.
const std::string kRampHasLittleRoom =
    "morvane-cli: warning: the level leaves its starts little room: one stands 64 units from a "
    "wall, one can walk only 45 units away (a start wants 128 units to every wall and 512 to "
    "walk). Use more cells or larger --units-x and --units-y.\n";

TEST_F(CommandLineTest, Ramp3x3MatchesTheGoldenMap) {
    const std::string golden = readFile(std::string(MORVANE_TEST_DATA) + "/ramp-3x3.map");
    const fs::path output = folder / "ramp.map";
    const ProgramRun result =
        run(shellQuoted(kRamp) + " -o " + shellQuoted(output.string()) + " " + kRampOptions);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(output), golden);
    EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left behind

    const ProgramRun toStdout = run(shellQuoted(kRamp) + " -o - " + kRampOptions);
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, golden);
}

// The whole game-ready level of the ramp: detail terrain raised by the offset, the six
// sky boxes, the player starts standing clear of the terrain, one light.
TEST_F(CommandLineTest, GameReadyRampMatchesTheGoldenMap) {
    const ProgramRun result =
        run(shellQuoted(kRamp) + " -o - --game-ready --offset 0 0 32 " + kRampOptions);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, kRampHasLittleRoom);
    EXPECT_EQ(result.out, readFile(std::string(MORVANE_TEST_DATA) + "/ramp-3x3-game-ready.map"));
}

// Quake 1's level: its faces end after the scales, the terrain is func_detail, the sun
// and the sky's dome are worldspawn's keys, an entity stands in the open air.
TEST_F(CommandLineTest, Quake1GameReadyRampMatchesTheGoldenMap) {
    const ProgramRun result = run(shellQuoted(kRamp) +
                                  " -o - --game quake1 --wad quake1.wad --game-ready --offset 0 0 "
                                  "32 --fields-x 2 --fields-y 2 --no-interpolate");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, kRampHasLittleRoom);
    EXPECT_EQ(result.out,
              readFile(std::string(MORVANE_TEST_DATA) + "/ramp-3x3-quake1-game-ready.map"));
}

TEST_F(CommandLineTest, NumbersFollowTheDialogsReadOut) {
    const std::string hills = image("hills.tga", tools::makeHills(40, 30));
    const auto mapFor = [&](const std::string& options) {
        const ProgramRun result = run(shellQuoted(hills) + " -o - " + options);
        EXPECT_EQ(result.exitCode, 0) << options << ": " << result.err;
        return result.out;
    };
    const std::string defaults = mapFor("");
    EXPECT_EQ(defaults, mapFor("--fields-x 10 --fields-y 10 --units-x 64 --units-y 64 "
                               "--units-z 8 --z-low -64 --z-high 64 --texture e1u1/c_met11_2"));
    EXPECT_EQ(mapFor("--fields-x 0 --fields-y 1"), mapFor("--fields-x 2 --fields-y 2"));
    EXPECT_EQ(mapFor("--fields-y -3"), "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n");
    EXPECT_NE(defaults, mapFor("--no-interpolate"));

    // The warning gives the value the map uses: a grid count after the rule for 0 and 1.
    const ProgramRun letters = run(shellQuoted(hills) + " -o - --units-x abc --fields-y 3x");
    EXPECT_EQ(letters.exitCode, 0);
    EXPECT_EQ(letters.err.substr(0, letters.err.find("--units-x 0")),
              "morvane-cli: warning: --fields-y \"3x\" read as 3\n"
              "morvane-cli: warning: --units-x \"abc\" read as 0\n"
              "morvane-cli: warning: ");
    EXPECT_EQ(letters.out, mapFor("--units-x 0 --fields-y 3"));
    const ProgramRun grid = run(shellQuoted(hills) + " -o - --fields-x none");
    EXPECT_EQ(grid.err, "morvane-cli: warning: --fields-x \"none\" read as 2\n");
}

TEST_F(CommandLineTest, UnloadableHeightfieldsFailWithTheLoadersMessage) {
    auto good = tools::encodeTarga(tools::makePyramid(8, 8));
    auto deep = good;
    deep[16] = 24;
    auto truncated = good;
    truncated.resize(800);
    auto large = good;
    large[12] = large[13] = large[14] = large[15] = 0xFF;  // 65535 x 65535
    // 16384 x 16384 pixels, or 8192 x 8192 in the 32-bit Windows build.
    const std::string mostPixels = underWine() ? "67108864" : "268435456";
    const struct {
        std::string name;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing", (folder / "missing.tga").string(),
         "Can't open file: No such file or directory"},
        {"folder", folder.string(), "Can't open file: Is a directory"},
        {"empty", file("empty.tga", {}), "The file is empty."},
        {"short", file("short.tga", std::vector<std::uint8_t>(good.begin(), good.begin() + 786)),
         "File truncated. 8 x 8 pixels need 850 bytes; 786 bytes read."},
        {"24-bit", file("deep.tga", deep),
         "Color depth must be 8 bits/pixel. Image has 24 bits/pixel."},
        {"truncated", file("truncated.tga", truncated),
         "File truncated. 8 x 8 pixels need 850 bytes; 800 bytes read."},
        {"too large", file("large.tga", large),
         "Image too large. 65535 x 65535 pixels; at most " + mostPixels + " pixels fit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output = folder / "out.map";
        const ProgramRun result = run(shellQuoted(c.path) + " -o " + shellQuoted(output.string()));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "morvane-cli: " + c.path + ": " + c.message + "\n");
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(CommandLineTest, RefusedMapsWriteNothing) {
    const std::string hills = image("hills.tga", tools::makeHills(16, 16));
    const fs::path output = folder / "out.map";
    // A refused texture names the option; the settings the heightfield cannot carry
    // name the heightfield.
    const std::string textureUse =
        "Texture name can't be used in a map. It must not hold blanks, tabs, double quotes or "
        "control characters.";
    const std::string range = "would leave the 32-bit range of map values.\n";
    const struct {
        std::string options;
        std::string start;
    } cases[] = {
        {"--texture 'e1u1/grass 1'", "morvane-cli: --texture \"e1u1/grass 1\": " + textureUse},
        {"--texture ''", "morvane-cli: --texture: No texture name specified."},
        {"--texture 'e1u1/\"x\"'", "morvane-cli: --texture \"e1u1/\"x\"\": " + textureUse},
        {"--texture " + std::string(260, 't'),
         "morvane-cli: --texture \"" + std::string(260, 't') +
             "\": Texture name too long. A texture name has at most 259 characters."},
        {"--seal --hull-texture 'e1u1/sky 1'",
         "morvane-cli: --hull-texture \"e1u1/sky 1\": " + textureUse},
        // Settings the map's 32-bit values cannot carry name the options that make the value.
        {"--units-x 1073741824",
         "morvane-cli: " + hills + ": --fields-x 10 x --units-x 1073741824 = 10737418240 " + range},
        {"--z-low -20000000 --z-high 20000000",
         "morvane-cli: " + hills +
             ": (--z-high 20000000 - --z-low -20000000) x 255 = 10200000000 " + range},
        {"--units-z 2147483647",
         "morvane-cli: " + hills +
             ": --z-low -64 - --units-z 2147483647 = -2147483711, the bottom of the brushes, " +
             range},
        {"--offset 2147483600 0 0", "morvane-cli: " + hills + ": Settings out of range."},
        // A sealed level with no room for the player, or in Quake 1 for its compiler's
        // largest clipping hull, which it then cannot fill (and stops).
        {"--game-ready --units-x 2 --units-y 2",
         "morvane-cli: " + hills +
             ": a sealed level must be at least 48 units across, and this one is 20: the "
             "player is 32 units wide, with 8 to spare. Use more cells or larger --units-x "
             "and --units-y."},
        {"--game quake1 --game-ready --fields-x 2 --fields-y 2 --units-x 32 --units-y 32",
         "morvane-cli: " + hills +
             ": a sealed level must be at least 80 units across, and this one is 64: Quake 1's "
             "compiler needs room for its largest clipping hull, 64 units wide, with 8 to "
             "spare."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun result =
            run(shellQuoted(hills) + " -o " + shellQuoted(output.string()) + " " + c.options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind(c.start, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(fs::exists(output));
    }
    // The picture's width enters where its columns are sampled: 140,000 cells across a wide
    // one are refused (--strict keeps a map from being written should they not be).
    const std::string wide = image("wide.tga", tools::makeRampX(16384, 2));
    const ProgramRun sampled = run(shellQuoted(wide) + " -o " + shellQuoted(output.string()) +
                                   " --strict --fields-x 140000 --fields-y 2");
    EXPECT_EQ(sampled.exitCode, 1);
    EXPECT_EQ(sampled.err, "morvane-cli: " + wide +
                               ": --fields-x 140000 x (16384 pixels across - 1) = 2293620000 " +
                               range);
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(CommandLineTest, HelpVersionAndUsageErrors) {
    const ProgramRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--fields-x", "--units-z", "--z-high", "--texture", "--no-interpolate", "--output"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_NE(help.out.find("--fields-x INT=10"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--z-low INT=-64"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Exit codes: 0"), std::string::npos) << help.out;
    const ProgramRun version = run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(textLines(version.out), "morvane-cli 1.1.0.2\n");

    const std::string hills = image("hills.tga", tools::makeHills(8, 8));
    const std::string same = shellQuoted((folder / "same").string());
    const struct {
        std::string arguments;
        std::string line;  // the whole of standard error but its "(see --help)"
    } usage[] = {
        {"", "morvane-cli: heightfield is required"},
        {"a.tga -o a.map --no-such-option",
         "morvane-cli: The following argument was not expected: --no-such-option"},
        {shellQuoted(hills),
         "morvane-cli: nothing to write: give -o FILE.map, --preview FILE.png or both"},
        {shellQuoted(hills) + " --preview -", "morvane-cli: --preview needs a file name, not -"},
        {shellQuoted(hills) + " -o - --seal --headroom 63",
         "morvane-cli: --headroom must be a whole number from 64 (the player stands 56 units "
         "tall) to 2147483647"},
        {shellQuoted(hills) + " -o - --game quake1 --game-ready --headroom 103",
         "morvane-cli: --headroom must be at least 104 with --game quake1: Quake 1's compiler "
         "needs room for its largest clipping hull, 88 units tall, with 8 to spare"},
        {shellQuoted(hills) + " -o - --hull-texture e1u1/metal1_3",
         "morvane-cli: --hull-texture dresses the hull of a sealed level: give --seal or "
         "--game-ready too"},
        {shellQuoted(hills) + " -o - --game-ready --lamps --sky-light 100",
         "morvane-cli: --sky-light excludes --lamps"},
        // Options that would do nothing without what they shape.
        {shellQuoted(hills) + " -o - --sun 60 35",
         "morvane-cli: --sun is for a sealed level, which alone has a sky, lights and room "
         "above the terrain: give --seal or --game-ready too"},
        {shellQuoted(hills) + " -o - --headroom 200 --lamps",
         "morvane-cli: --lamps is for a sealed level, which alone has a sky, lights and room "
         "above the terrain: give --seal or --game-ready too"},
        {shellQuoted(hills) + " -o - --game-ready --steep-angle 30",
         "morvane-cli: --steep-angle says which tops --steep-texture dresses: give "
         "--steep-texture too"},
        {shellQuoted(hills) + " -o - --offset 1 2",
         "morvane-cli: --offset: At least 3 required but received 2"},
        {shellQuoted(hills) + " -o " + same + " --preview " + same,
         "morvane-cli: -o and --preview name the same file: " + (folder / "same").string()},
        {shellQuoted(hills) + " --preview p.png --preview-size 4294967297x10",
         "morvane-cli: --preview-size: expected WxH, each side 1 to 4096"},
        {shellQuoted(hills) + " -o - --game quake1 --target q2",
         "morvane-cli: --target q2 is for Quake 2; --game quake1 takes q1 or q1-bsp2"},
        {shellQuoted(hills) + " -o - --target q1-bsp2",
         "morvane-cli: --target q1-bsp2 is for Quake 1's BSP2 format (-bsp2, for the engines "
         "that load it); --game quake2 takes q2 or q2-extended"},
        {shellQuoted(hills) + " -o - --wad base.wad",
         "morvane-cli: --wad is for --game quake1: Quake 2 finds its textures in the game's "
         "folders"},
    };
    for (const auto& c : usage) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        // One line, as every other error.
        EXPECT_EQ(textLines(result.err), c.line + " (see --help)\n");
    }
    EXPECT_EQ(filesInFolder(), 1u);  // only the image: nothing was written
}

TEST_F(CommandLineTest, FailedWriteKeepsTheOldMapAndLeavesNoPartialFile) {
    const std::string hills = image("hills.tga", tools::makeHills(64, 64));
    const fs::path target = folder / "terrain.map";
    std::ofstream(target, std::ios::binary) << "old map\r\n";
    // Writes past 256 KiB fail, as on a full disk; the map is some 500 KB.
    const ProgramRun result = run(
        shellQuoted(hills) + " -o " + shellQuoted(target.string()) + " --fields-x 24 --fields-y 24",
        "trap '' XFSZ; ulimit -f 512;");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.err.rfind("morvane-cli: " + target.string() + ": Error while writing map file", 0),
        0u)
        << result.err;
    EXPECT_EQ(readFile(target), "old map\r\n");
    EXPECT_EQ(filesInFolder(), 2u);  // the image and the old map only
}

TEST_F(CommandLineTest, DevicesAreWrittenDirectly) {
    if (underWine()) GTEST_SKIP() << "devices are a POSIX feature";
    const ProgramRun full = run(shellQuoted(kRamp) + " -o /dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err.rfind("morvane-cli: /dev/full: Error while writing map file", 0), 0u)
        << full.err;
    const ProgramRun null = run(shellQuoted(kRamp) + " -o /dev/null");
    EXPECT_EQ(null.exitCode, 0) << null.err;
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(CommandLineTest, SummaryDescribesTheMap) {
    const fs::path output = folder / "ramp.map";
    const ProgramRun result = run(shellQuoted(kRamp) + " -o " + shellQuoted(output.string()) + " " +
                                  kRampOptions + " --summary");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("2 x 2 cells, 8 brushes"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Z -16 to 40"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("2795 bytes"), std::string::npos) << result.out;

    const ProgramRun toStdout = run(shellQuoted(kRamp) + " -o - --summary");
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.err.rfind("Wrote the map to standard output from a 3 x 3 heightfield", 0),
              0u)
        << toStdout.err;
}

}  // namespace
}  // namespace morvane::testing
