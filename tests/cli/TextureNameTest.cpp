// Texture names the map compiler cannot read as given are refused before anything is
// written, with the reason and the name on one line; the names it can read are written
// as given. tests/q2 compiles each of these names.
#include "CommandLineFixture.h"
#include "TextureNameCases.h"

namespace morvane::testing {
namespace {

const std::string kRamp = std::string(MORVANE_TEST_DATA) + "/ramp-3x3.tga";

bool beyondAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F) return true;
    }
    return false;
}

TEST_F(CommandLineTest, TextureNamesTheCompilerCannotReadAreRefused) {
    const fs::path map = folder / "out.map";
    for (const TextureNameCase& c : textureNameCases()) {
        // Wine hands the arguments over through the Windows code page.
        if (underWine() && beyondAscii(c.name)) continue;
        for (const std::string option : {"--texture", "--hull-texture"}) {
            const std::string shown = c.shown.empty() ? c.name : c.shown;
            SCOPED_TRACE(option + " " + shown);
            const std::string seal = option == "--hull-texture" ? " --seal " : " ";
            const ProgramRun result = run(shellQuoted(kRamp) + " -o " + shellQuoted(map.string()) +
                                          seal + option + " " + shellQuoted(c.name));
            if (c.reason.empty()) {
                EXPECT_EQ(result.exitCode, 0) << result.err;
                EXPECT_NE(readFile(map).find(") " + c.name + " 0 0 0 1 1"), std::string::npos);
            } else {
                EXPECT_EQ(result.exitCode, 1);
                EXPECT_EQ(result.err, "morvane-cli: " + option + " \"" + shown +
                                          "\": Texture name can't be used in a map. " + c.reason +
                                          "\n");
                EXPECT_FALSE(fs::exists(map));
            }
            fs::remove(map);
        }
    }
}

// Quake 1 finds a texture by its name alone in a WAD; names its compiler turns into sky,
// liquid or nothing are written as asked, with a warning that says what the terrain becomes.
TEST_F(CommandLineTest, Quake1TextureNamesHaveNoFolderAndSpecialNamesAreWarnedOf) {
    const fs::path map = folder / "q1.map";
    const std::string wad = " --game quake1 --wad q.wad ";
    const struct {
        std::string options;
        int exitCode;
        std::string err;  // what standard error starts with
    } cases[] = {
        {wad, 0, ""},
        {wad + "--texture e1u1/grass", 1,
         "morvane-cli: --texture \"e1u1/grass\": Texture name can't be used in a map. A Quake "
         "1 texture is named by itself, without a folder, as its WAD holds it.\n"},
        {wad + "--texture '*water1'", 0,
         "morvane-cli: warning: --texture \"*water1\" starts with *, so the compiler makes the "
         "terrain water: the player swims in it. Use another name for ground.\n"},
        {wad + "--steep-texture CLIP", 0,
         "morvane-cli: warning: --steep-texture \"CLIP\" is clip, so the compiler makes the "
         "terrain an invisible wall. Use another name for ground.\n"},
        {wad + "--seal --hull-texture SKY4", 0, ""},
        {wad + "--texture Skip", 0,
         "morvane-cli: warning: --texture \"Skip\" is one the compiler skips: it draws none of "
         "the terrain's faces. Use another name for ground.\n"},
        // A hull the compiler does not seal with leaks, one it skips shows the void.
        {wad + "--seal --hull-texture '*water'", 2,
         "morvane-cli: --hull-texture \"*water\" is, to Quake 1's compiler, a liquid's texture "
         "(*...), which seals nothing: give a sky texture (sky1) or a solid one (see --help)\n"},
        {wad + "--seal --hull-texture clip", 2,
         "morvane-cli: --hull-texture \"clip\" is, to Quake 1's compiler, a texture it takes "
         "for its own use, which seals nothing"},
        {" --game quake1 --wad ''", 2,
         "morvane-cli: --wad: give the path of a WAD, not an empty name"},
        {" --game quake1 --seal", 0,
         "morvane-cli: warning: no --wad: the compiler finds no textures, and the compiled "
         "level shows none. Give --wad PATH of a WAD that holds \"wgrass1_1\" and the sky's "
         "texture.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun result =
            run(shellQuoted(kRamp) + " -o " + shellQuoted(map.string()) + c.options);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
        if (c.err.empty()) {
            EXPECT_EQ(result.err, "");
        }
        EXPECT_EQ(fs::exists(map), c.exitCode == 0);
        // Quake 1's own grass unless another is asked for.
        if (c.exitCode == 0 && c.options.find("--texture") == std::string::npos) {
            EXPECT_NE(readFile(map).find(") wgrass1_1 0 0 0 1 1\r\n"), std::string::npos);
        }
        // A sky of any case is the sky the sun shines from.
        if (c.options.find("SKY4") != std::string::npos) {
            EXPECT_NE(readFile(map).find("\"_sunlight\""), std::string::npos);
        }
        fs::remove(map);
    }
}

}  // namespace
}  // namespace morvane::testing
