// The engine list's choice of game carries the terrain's texture along: the other game's
// default gives way to this game's, a name of the user's own that suits the game stays.
#include <gtest/gtest.h>

#include "ui/LevelChoices.h"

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
}

}  // namespace
}  // namespace morvane
