// The limits check: what the compiler would refuse is said on standard error before
// the map is written, the map's bytes unchanged; --strict makes it an error.
#include "CommandLineFixture.h"

namespace morvane::testing {
namespace {

// Runs the command-line program on small generated terrains and compares its standard error with
// the exact wording expected for levels the game's compiler would refuse. The fixture writes the
// images before each test, and the tables pair options with a warning. The first table runs each
// row twice, plain and with --strict, to show the same text turning from a warning with exit 0
// into an error with exit 1. The second covers counts and spans past a limit, where the wanted
// warning must come first. The last test holds the other side: levels within the limits leave
// standard error empty.
class LimitsWarningsTest : public CommandLineTest {
  protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base fixture's preparation has to
        // be invoked here, and before the images are made.
        CommandLineTest::SetUp();
        hills = image("hills.tga", tools::makeHills(33, 33));
        noise = image("noise.tga", tools::makeNoise(64, 64, 7));
        // A single pixel has no height differences, so rows using it break limits by cell count,
        // span or offset alone, never by slope.
        flat = image("flat.tga", tools::makeRampX(1, 1));
    }
    std::string hills, noise, flat;
};

TEST_F(LimitsWarningsTest, EachNamesTheLimitAndARemedy) {
    // Several rows sit exactly at the first refused value. With 64 cells of 64 units the uncentred
    // level runs X 0..4096, and 4096 itself is already out. "e1u1/" plus 26 letters plus "0" makes
    // 32 characters where 31 are kept, and the 16-letter name is one past 15.
    const struct {
        std::string options;
        // May stop before the message ends, as in the --units-y 0 row, because it is searched for
        // and not compared whole. It must still begin where the message begins, since the
        // program's prefix is put directly in front of it.
        std::string warning;
    } cases[] = {
        {"--units-z 0",
         "--units-z 0 gives brushes without thickness; the compiler stops with "
         "\"FloatPlane: bad normal\". Give --units-z 1 or more."},
        {"--units-z -8", "--units-z -8 turns every brush inside out; the compiler drops them all"},
        {"--units-y 0", "--units-y 0 gives brushes without width"},
        {"--units-x -64",
         "--units-x alone negative mirrors the grid and turns every brush inside "
         "out; the compiler drops them all (\"no visible sides on brush\"). Make "
         "both --units-x and --units-y negative, or neither."},
        {"--units-x 1 --units-y 1 --z-low -4000 --z-high 4000 --no-interpolate",
         "198 terrain brushes have a top so steep that the compiler stands it upright (rising "
         "more than about 224 units per unit across X or Y, its normal is within the "
         "compiler's tolerance of a wall's); the brush is left open or empty (\"duplicate "
         "plane\", \"bounds out of range\", \"no visible sides on brush\"). Use a smaller "
         "height span, larger cells, --max-error or --fit."},
        {"--fields-x 64 --fields-y 64",
         "the level spans X 0..4096, Y -4096..0, Z -65..54, but the compiler's "
         "world ends at 4096 units from the origin on each axis (4096 itself is out). Use "
         "--center, fewer cells or smaller units, or --target q2-extended for the engines that "
         "load the extended format."},
        {"--texture e1u1/abcdefghijklmnopqrstuvwxyz0",
         "--texture \"e1u1/abcdefghijklmnopqrstuvwxyz0\" has 32 characters; the compiler keeps "
         "at most 31. Use a shorter name."},
        {"--game quake1 --wad q.wad --fields-x 64 --fields-y 64",
         "the level spans X 0..4096, Y -4096..0, Z -65..54, but the compiler's world ends at "
         "4096 units from the origin on each axis (4096 itself is out). Use --center, fewer "
         "cells or smaller units, or --target q1-bsp2 for the engines that load BSP2."},
        // Quake 1's compiler in its own words.
        {"--game quake1 --wad q.wad --units-z -8",
         "--units-z -8 turns every brush inside out; the compiler stops with \"CheckFace: ... "
         "coordinate out of range\"."},
        {"--game quake1 --wad q.wad --units-x -64",
         "--units-x alone negative mirrors the grid and turns every brush inside out; the "
         "compiler drops them all (\"Couldn't create brush faces\")."},
        {"--game quake1 --wad q.wad --texture abcdefghijklmnop",
         "--texture \"abcdefghijklmnop\" has 16 characters; the compiler keeps at most 15. Use "
         "a shorter name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun warned = run(shellQuoted(hills) + " -o - " + c.options);
        EXPECT_EQ(warned.exitCode, 0);
        // A search, so further warnings caused by the same options may stand before or after this
        // one.
        EXPECT_NE(warned.err.find("morvane-cli: warning: " + c.warning), std::string::npos)
            << warned.err;
        // Warned of or not, the map is the one asked for.
        const ProgramRun strictRun =
            run(shellQuoted(hills) + " -o " + shellQuoted((folder / "s.map").string()) + " " +
                c.options + " --strict");
        // Exit 1 marks a level refused under --strict; a malformed option value ends with 2
        // instead, as the --wad tests show.
        EXPECT_EQ(strictRun.exitCode, 1);
        // The table's text is reused unchanged, so a message worded differently for warnings and
        // errors fails here.
        EXPECT_NE(strictRun.err.find("morvane-cli: error: " + c.warning), std::string::npos)
            << strictRun.err;
        EXPECT_NE(strictRun.err.find("not written: --strict"), std::string::npos);
        // Every row names the same s.map and nothing removes it in between, so a file wrongly
        // written by one row also fails the rows after it.
        EXPECT_FALSE(fs::exists(folder / "s.map"));
    }
}

// What the compiler counts: 47 x 47 sloped cells of slabs pass its brush sides, 64 x 64
// cells its brushes, whatever the slopes; what its tree will hold is estimated, and past
// the limit said to be so where the compiler refuses the level.
TEST_F(LimitsWarningsTest, CountsPastTheCompilersLimits) {
    // Closes the brush and brush side messages. The leaf brush row spells out its own advice,
    // which puts a larger --max-error first.
    const std::string remedy =
        "Use --max-error or --fit to simplify the terrain, or fewer cells, or --target "
        "q2-extended for the engines that load the extended format.";
    // Follows "but " in the span messages and ends in a space, so each row can append the remedy
    // that suits it.
    const std::string outside =
        "the compiler's world ends at 4096 units from the origin on each axis (4096 itself is "
        "out). ";
    // The figures can be worked out from the options. A grid has two prisms per cell, and
    // --game-ready adds six brushes: 64 x 64 x 2 + 6 = 8,198. It also centres the level and its
    // hull adds 16 units a side: 64 cells of 128 units reach 4,096 + 16 = 4,112, and 40 of 210
    // reach 4,200 + 16 = 4,216.
    const struct {
        std::string image;
        std::string options;
        // The complete message up to its last full stop, because the check below adds the line
        // break and compares from the first character.
        std::string warning;
    } cases[] = {
        // Unsealed, the grid's prisms are slabs.
        {noise, "--detail --center --fields-x 47 --fields-y 47",
         "brush sides: the level holds 66,590, the compiler takes at most 65,536 "
         "(MAX_MAP_BRUSHSIDES: the sides of all brushes, the bevels it adds included). " +
             remedy},
        // Real elevation data simplified at 10 units, which the compiler refuses for its
        // leaf brushes (tests/q2 leaf-brushes-past-the-limit).
        {MORVANE_TEST_DATA "/dem-jacksboro-256.tga",
         "--game-ready --fields-x 64 --fields-y 64 --units-x 48 --units-y 48 --z-low 0 "
         "--z-high 1024 --max-error 10",
         "leaf brushes: the level holds about 78,400 (estimated), the "
         "compiler takes at most 65,535 (MAX_MAP_LEAFBRUSHES: every brush listed in every solid "
         "leaf it reaches; checked before a repeat is skipped, so the 65,536th entry stops it). "
         "Use a larger --max-error, --fit, or fewer cells, or --target q2-extended for the "
         "engines that load the extended format."},
        {flat, "--game-ready --fields-x 64 --fields-y 64",
         "brushes: the level holds 8,198, the compiler takes at most 8,192 (MAX_MAP_BRUSHES: the "
         "bsp stage stops at the 8,193rd brush). " +
             remedy},
        {flat, "--game-ready --fields-x 64 --fields-y 64 --max-error 0 --units-x 128",
         "the level spans X -4112..4112, Y -2064..2064, Z -88..208 (hull included), but " +
             outside +
             "Use fewer cells or smaller units, or --target q2-extended for the engines that "
             "load the extended format."},
        // An offset that pushes the level out is named with the rest.
        {flat, "--game-ready --offset 0 0 4000",
         "the level spans X -336..336, Y -336..336, Z 3912..4208 (hull included), but " + outside +
             "Use a smaller --offset, fewer cells or smaller units, or --target q2-extended for "
             "the engines that load the extended format."},
        // A wide BSP2 plain: the backs of its detail tops merge into one face the compiler
        // does not subdivide.
        {flat,
         "--game quake1 --wad q.wad --game-ready --target q1-bsp2 --fields-x 2 --fields-y 2 "
         "--units-x 16000 --units-y 16000",
         "points on one face: the level holds about 640 (estimated), the compiler takes at most "
         "512 (MAX_SUPERFACE_POINTS in the t-junction fix (FixFaceEdges): a face it does not "
         "subdivide (sky, and the backs of detail brushes) takes a corner wherever a "
         "neighbouring face's pieces, 224 units apart, meet its edges; past 512 it stops with "
         "\"tjunc fixups generated too many edges\"). Use fewer cells or smaller units: the "
         "level is too wide for one face, or leave out --detail (--seal --center), whose tops' "
         "backs it is."},
        // Centred already, a level too wide for the compiler's world is offered the rest.
        {flat, "--game-ready --fields-x 40 --fields-y 40 --units-x 210 --units-y 10",
         "the level spans X -4216..4216, Y -216..216, Z -88..208 (hull included), but " + outside +
             "Use fewer cells or smaller units, or --target q2-extended for the engines that "
             "load the extended format."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun result = run(shellQuoted(c.image) + " -o " +
                                      shellQuoted((folder / "c.map").string()) + " " + c.options);
        // Passing a limit does not fail the run without --strict.
        EXPECT_EQ(result.exitCode, 0);
        // The first warning; the estimates that follow from too many sides may come after.
        const std::string expected = "morvane-cli: warning: " + c.warning + "\n";
        // Where standard error is shorter than expected, substr returns what there is, so a
        // missing warning shows up as a plain mismatch.
        EXPECT_EQ(result.err.substr(0, expected.size()), expected);
    }
    // Noise again, but at 40 x 40 cells it stays within the limits: 40 x 40 x 2 + 6 = 3,206
    // brushes.
    const ProgramRun counted =
        run(shellQuoted(noise) + " -o " + shellQuoted((folder / "n.map").string()) +
            " --game-ready --fields-x 40 --fields-y 40 --summary");
    // The summary goes to standard output, so anything here would be a warning.
    EXPECT_EQ(counted.err, "");
    // The text stops before the number of brush sides, so only the brush count is pinned.
    EXPECT_NE(counted.out.find("Compiler budget for Quake 2: brushes 3,206 of 8,192; brush sides "),
              std::string::npos)
        << counted.out;
    // Tree figures are estimates, so the test asks for the line and not for its values.
    EXPECT_NE(counted.out.find("The compiler's tree, estimated: faces about "), std::string::npos)
        << counted.out;
}

// Guards against false alarms. At 64 units a cell, 30 cells centred reach 960 units from the
// origin, and 20 cells with the hull reach 656, far inside 4096.
TEST_F(LimitsWarningsTest, AMapTheCompilerTakesIsNotWarnedOf) {
    const ProgramRun plain = run(shellQuoted(hills) + " -o - --fields-x 30 --fields-y 30 --center");
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.err, "");
    const ProgramRun gameReady =
        run(shellQuoted(hills) + " -o " + shellQuoted((folder / "g.map").string()) +
            " --game-ready --strict --fields-x 20 --fields-y 20");
    // Under --strict a single warning would turn this into exit 1, so success also shows that the
    // limits check found nothing.
    EXPECT_EQ(gameReady.exitCode, 0) << gameReady.err;
    EXPECT_EQ(gameReady.err, "");
}

}  // namespace
}  // namespace morvane::testing
