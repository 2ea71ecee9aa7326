/*
 * Checks which texture names isWritableTextureName accepts, using a table of names with their
 * expected answers; a mismatch prints the name.
 */
#include <gtest/gtest.h>

#include "TestImages.h"
#include "games/TextureNames.h"

namespace morvane {
namespace {


TEST(TextureName, OnlyNamesAMapCanCarry) {
    // The length limit is met from both sides: 259 characters pass, 260 do not. Comment marks, #
    // and $ are refused at the start, yet the last three names carry them further in and pass.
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

}  // namespace
}  // namespace morvane
