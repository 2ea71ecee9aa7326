#include <gtest/gtest.h>

#include "TestImages.h"
#include "games/TextureNames.h"
#include "plan/MapInputs.h"

namespace morvane {
namespace {

const GameProfile& kQuake2Game = gameProfile(Game::Quake2);

TEST(TextureName, OnlyNamesAMapCanCarry) {
    const struct {
        std::string name;
        bool writable;
    } cases[] = {
        {"e1u1/grass1_8", true},
        {"x", true},
        {std::string(259, 'a'), true},
        {std::string(260, 'a'), false},
        {"", false},
        {"e1u1/grass 1", false},
        {"e1u1/\tgrass", false},
        {"e1u1/\"grass\"", false},
        {"e1u1/gr\x01ss", false},
        {"e1u1/gr\x7fss", false},
        // What the compiler's tokenizer reads otherwise: a blank, a comment, an include.
        {"e1u1/\xe4rger", false},
        {"e1u1/rock;", false},
        {"#e1u1", false},
        {"//e1u1", false},
        {"/*e1u1", false},
        {"$include", false},
        {"e1u1/a//b#c", true},
        {"e1u1/a/*b", true},
        {"e1u1/$include", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isWritableTextureName(c.name), c.writable) << c.name;
}

TEST(MapInputProblem, ChecksImageThenTextureThenRange) {
    const HeightfieldImage image = testing::loadedImage(2, 2, {1, 2, 3, 4});
    const GenerationSettings fine = initialSettings();
    EXPECT_EQ(mapInputProblem(fine, image, "e1u1/doorbot", kQuake2Game), "");

    HeightfieldImage notLoaded;
    EXPECT_EQ(mapInputProblem(fine, notLoaded, "bad name", kQuake2Game),
              "No heightfield image loaded.");
    EXPECT_EQ(mapInputProblem(fine, image, "bad name", kQuake2Game)
                  .rfind("Texture name can't be used", 0),
              0u);
    EXPECT_EQ(mapInputProblem(fine, image, std::string(300, 'a'), kQuake2Game)
                  .rfind("Texture name too long", 0),
              0u);

    GenerationSettings huge = fine;
    huge.unitsX = 1 << 30;
    EXPECT_EQ(mapInputProblem(huge, image, "e1u1/doorbot", kQuake2Game)
                  .rfind("Settings out of range.", 0),
              0u);
}

}  // namespace
}  // namespace morvane
