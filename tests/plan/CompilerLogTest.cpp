// The compiler's log read for its refusals, by each game's words: it exits 0 on some.
#include <gtest/gtest.h>

#include "plan/CompilerRun.h"

namespace morvane {
namespace {

TEST(CompilerLogTest, TheLineThatRefusesIsFoundByTheGamesWords) {
    const CompilerLog& quake2 = gameProfile(Game::Quake2).log;
    const CompilerLog& quake1 = gameProfile(Game::Quake1).log;
    const struct {
        const CompilerLog& rules;
        std::string log;
        std::string refusal;
        std::vector<std::string> quoted = {};
    } cases[] = {
        {quake2, "---- brush ----\n1234 brushes\n", ""},
        {quake2, "writing check.prt\n**** leaked ****\n", "leaked"},
        // A banner heralds the message on the next line that holds any; progress may run
        // into it without a line break.
        {quake2, "79%************ ERROR ************\r\n\nMAX_MAP_BRUSHSIDES\n",
         "MAX_MAP_BRUSHSIDES"},
        {quake2, "Entity 0, Brush 12: no visible sides on brush\n",
         "Entity 0, Brush 12: no visible sides on brush"},
        {quake2, "Entity 0, Brush: none\n", ""},
        // Quake 1's words in any case.
        {quake1, "WARNING: no filling performed\n", "WARNING: no filling performed"},
        {quake1, "Clipnode count exceeds bsp 29 max (159537 > 65520)\n",
         "Clipnode count exceeds bsp 29 max (159537 > 65520)"},
        {quake1, "     1 brushes\n", ""},
        // The level's own words echoed back are no refusal, whatever they hold; a long
        // line is cut.
        {quake1, "Opened WAD: /maps/Leak Lab/error.wad\n", "", {"/maps/Leak Lab/error.wad"}},
        {quake2, "entering /tmp/tmp-Error/baseq2/maps/level.map\n", "", {"/tmp/tmp-Error"}},
        {quake2, "ERROR" + std::string(400, 'x') + "\n",
         "ERROR" + std::string(kMostRefusalLength - 8, 'x') + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        EXPECT_EQ(refusalLine(c.log, c.rules, c.quoted), c.refusal);
    }
}

}  // namespace
}  // namespace morvane
