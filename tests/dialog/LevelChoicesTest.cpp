// The engine list's choice of game carries the terrain's texture along: the other game's
// default gives way to this game's, a name of the user's own that suits the game stays.
#include <gtest/gtest.h>

#include "dialog/LevelChoices.h"

namespace morvane {
namespace {

TEST(TextureForGame, TheOtherGamesNamesGiveWay) {
    const struct {
        const char* texture;
        Game game;
        const char* suited;
    } cases[] = {
        {kTextureNames[0], Game::Quake1, "wgrass1_1"},
        {"e1u1/rocks16_2", Game::Quake1, "wgrass1_1"},  // a folder Quake 1 has none of
        {"rock5_2", Game::Quake1, "rock5_2"},
        {"wgrass1_1", Game::Quake2, kTextureNames[0]},
        {"e1u1/rocks16_2", Game::Quake2, "e1u1/rocks16_2"},
        {"rock5_2", Game::Quake2, "rock5_2"},
    };
    for (const auto& c : cases) EXPECT_EQ(textureForGame(c.texture, c.game), c.suited) << c.texture;
    EXPECT_EQ(steepTextureForGame("e1u1/rocks16_2", Game::Quake1), "rock5_2");
    EXPECT_EQ(steepTextureForGame("rock5_2", Game::Quake2), "e1u1/rocks16_2");
    EXPECT_EQ(steepTextureForGame("", Game::Quake1), "");  // no steep texture stays none
}

// Generate refuses what the command line refuses: a field that counts and is no number or
// out of range, a steep texture the game cannot take; fields that do not count are not read.
TEST(LevelInputProblem, GenerateRefusesWhatTheCommandLineRefuses) {
    LevelTexts good;
    good.gameReady = true;
    good.sunAzimuth = "-30";
    good.sunElevation = "12,5";
    good.maxError = " 2.5 ";
    good.steepTexture = "e1u1/rocks16_2";
    good.steepAngle = "40";
    const struct {
        const char* name;
        void (*change)(LevelTexts&);
        Game game;
        const char* problem;  // the message starts so; empty: none
    } cases[] = {
        {"all good", [](LevelTexts&) {}, Game::Quake2, ""},
        {"elevation 0", [](LevelTexts& t) { t.sunElevation = "0"; }, Game::Quake2,
         "Sun elevation must be a number of degrees above 0 and at most 90."},
        {"azimuth in words", [](LevelTexts& t) { t.sunAzimuth = "east"; }, Game::Quake2,
         "Sun azimuth must be a number of degrees from -360 to 360."},
        {"azimuth blank", [](LevelTexts& t) { t.sunAzimuth = ""; }, Game::Quake2,
         "Sun azimuth must be"},
        {"sun unread without game-ready",
         [](LevelTexts& t) { t.gameReady = false, t.sunElevation = ""; }, Game::Quake2, ""},
        {"max error 1e3", [](LevelTexts& t) { t.maxError = "1e3"; }, Game::Quake2,
         "Max error must be a number from 0 to 9999, or empty for the full grid."},
        {"max error blank: the full grid", [](LevelTexts& t) { t.maxError = " "; }, Game::Quake2,
         ""},
        {"max error 0", [](LevelTexts& t) { t.maxError = "0"; }, Game::Quake2, ""},
        {"max error unread with the fit", [](LevelTexts& t) { t.fit = true, t.maxError = "x"; },
         Game::Quake2, ""},
        {"steep angle 95", [](LevelTexts& t) { t.steepAngle = "95"; }, Game::Quake2,
         "The steep texture's angle must be a number of degrees from 0 to 90."},
        {"steep texture quoted", [](LevelTexts& t) { t.steepTexture = "a\"b"; }, Game::Quake2,
         "Steep texture name can't be used in a map."},
        {"a folder in Quake 1", [](LevelTexts&) {}, Game::Quake1,
         "Steep texture name can't be used in a map.\n\nA Quake 1 texture"},
        {"no steep texture, angle unread",
         [](LevelTexts& t) { t.steepTexture = "", t.steepAngle = "abc"; }, Game::Quake1, ""},
    };
    for (const auto& c : cases) {
        LevelTexts texts = good;
        c.change(texts);
        const std::string problem = levelInputProblem(texts, c.game);
        EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem) << c.name;
        if (std::string(c.problem).empty()) EXPECT_EQ(problem, "") << c.name;
    }
}

}  // namespace
}  // namespace morvane
