/*
 * Checks that a leading integer is read as far as its digits go, with a flag telling whether it
 * made up the whole text after leading spaces.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/NumberText.h"

namespace morvane {
namespace {

TEST(LeadingInteger, ReadsTheNumberATextBeginsWith) {
    const struct {
        const char* text;
        std::int32_t value;
        bool plain;
    } cases[] = {
        {"", 0, false},
        {"abc", 0, false},
        {"0", 0, true},
        {"64", 64, true},
        {"-64", -64, true},
        {"  12", 12, true},
        {"12abc", 12, false},
        {"-", 0, false},
        {"2147483647", 2147483647, true},
        {"-2147483648", INT32_MIN, true},
        {"2147483648", 0, false},
        {"99999999999999", 0, false},
    };
    for (const auto& c : cases) {
        // Starts as true, so a false can only have come from the call. Out of range gives 0, not
        // the nearest limit.
        bool plain = true;
        EXPECT_EQ(leadingInteger(c.text, &plain), c.value) << '"' << c.text << '"';
        EXPECT_EQ(plain, c.plain) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace morvane
