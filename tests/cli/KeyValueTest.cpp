// A user's text in an entity key's value must parse in the game's compiler: Quake 1's reads
// a backslash as an escape, so a path's backslashes are written as forward slashes; a value
// past the compiler's length, or one holding a quote, is refused. tests/q1 and tests/q2
// compile the written forms and show the compilers breaking on the others.
#include "CommandLineFixture.h"

namespace morvane::testing {
namespace {

const std::string kRamp = std::string(MORVANE_TEST_DATA) + "/ramp-3x3.tga";

// The world's "wad" line as the map holds it, or "" without one.
std::string wadLine(const std::string& map) {
    const std::size_t at = map.find("\"wad\" ");
    return at == std::string::npos ? "" : map.substr(at, map.find("\r\n", at) - at);
}

TEST_F(CommandLineTest, WadPathsAreWrittenInAFormTheCompilerReads) {
    const fs::path map = folder / "q1.map";
    const std::string longestPath(478, 'w');
    const std::string longestList = longestPath + ";" + longestPath + ";" + std::string(64, 'w');
    const struct {
        std::string wad;
        int exitCode;
        std::string usage;    // standard error but its "(see --help)"
        std::string written;  // the map's "wad" line
    } cases[] = {
        {"C:\\quake\\id1\\", 0, "", "\"wad\" \"C:/quake/id1/\""},
        {"C:\\quake\\id1\\gfx.wad;base.wad", 0, "", "\"wad\" \"C:/quake/id1/gfx.wad;base.wad\""},
        {"\\\\server\\maps\\q.wad", 0, "", "\"wad\" \"//server/maps/q.wad\""},
        {longestPath, 0, "", "\"wad\" \"" + longestPath + "\""},
        {longestPath + "w", 2,
         "morvane-cli: --wad: the path names a WAD in 479 characters; the compiler crashes on one "
         "longer than 478",
         ""},
        {longestList, 0, "", "\"wad\" \"" + longestList + "\""},
        {longestList + "w", 2,
         "morvane-cli: --wad: the path has 1023 characters; the compiler reads at most 1022 in a "
         "key's value",
         ""},
        {"a\"b.wad", 2,
         "morvane-cli: --wad: the path must not hold double quotes or control characters (the "
         "map keeps it in quotes)",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wad.substr(0, 40));
        const ProgramRun result = run(shellQuoted(kRamp) + " -o " + shellQuoted(map.string()) +
                                      " --game quake1 --wad " + shellQuoted(c.wad));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(textLines(result.err), c.usage.empty() ? "" : c.usage + " (see --help)\n");
        EXPECT_EQ(fs::exists(map) ? wadLine(readFile(map)) : "", c.written);
        fs::remove(map);
    }
}

}  // namespace
}  // namespace morvane::testing
