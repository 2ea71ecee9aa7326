// The compiler's budget of a planned level, for every front end: what the level uses of
// each limit in its target's table, the limit it comes closest to, and the budget's full
// words, which the command line's --summary prints and the dialog shows on request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plan/LevelPlan.h"

namespace morvane {

struct LimitUse {
    CompilerLimit limit;
    std::int64_t used;  // the count, the furthest coordinate's distance, the longest name
    std::int64_t cap;   // the limit's value
    LimitCount::Known known;
    double share;  // used / cap
};

// What the level uses of every limit its counts say something of, in table order. Counts
// that were not taken (the sides and planes of more brushes than the compiler reads) are
// left out; so is everything while the level has no terrain.
std::vector<LimitUse> limitUses(const Level& level);

// The limit with the largest share, the first of equal ones; none without terrain. The
// texture name's length is left out: it is no matter of the level's size, and a name fits
// or does not whatever the terrain.
std::optional<LimitUse> tightestLimit(const Level& level);

// The level's breaches in the order both front ends tell them: what no simplification
// changes first (the bounds, the names), then the counts, each in the check's order.
std::vector<LimitBreach> breachesInTellingOrder(const Level& level);

// The limit that bound a fit: of those the next finer bound broke, the one it broke by the
// largest share of its cap (the first of equal ones); none where the fit kept every height
// or only steep tops broke finer.
std::optional<CompilerLimit> fitBindingLimit(const FitOutcome& fit);

// The fit's bound as a share of the terrain's height range (its highest minus lowest vertex
// height), at most 1: no vertex is further from the mesh than the range. 0 on flat terrain.
double fitHeightLoss(const FitOutcome& fit);

// Whether a limit grows with the level's drawn area, which no error bound shrinks much:
// the light stage's patches and light data.
bool growsWithArea(CompilerLimit limit);

// A fit bound by such a limit, giving up more than this share of the height range to it,
// flattens the terrain for the level's size rather than for its detail.
constexpr double kNoticeableHeightLoss = 0.05;
bool fitFlattensForArea(const FitOutcome& fit);

// Why a sealed level needs its room, its height or its width: "the player is 32 units
// wide, with 8 to spare", or for Quake 1 its compiler's largest clipping hull.
std::string roomReason(Game game, bool height);

// What the starts are short of: "one stands 12 units from a wall, one can walk only 80
// units away"; empty when they have the room they want (startsWant: "a start wants 128
// units to every wall and 512 to walk").
std::string startsShortOf(const LevelComposition& composition);
std::string startsWant();

// "brushes 4,238 of 8,192; brush sides 63,517 of 65,536; ...; X -1488..1488, Y ... (hull
// included; limit +-4096)"; a count the target sets no limit to is "brushes 4,238 (no
// limit)".
std::string limitsBudget(const Level& level);

// "faces about 17,400 of 65,536; leaf brushes about 50,500 of 65,535; ...": the lumps of the
// compiler's tree the target limits, estimated; empty when it limits none.
std::string treeBudget(const Level& level);

// "light patches about 1,600 of 65,535; bytes of light data about 1,700,000 of 2,097,152;
// with rad -subdiv 256, about 3 minutes on one thread": what the light stage will need of
// a sealed level and how long it takes with the light recipe, estimated; empty when it is
// not estimated or the target limits neither.
std::string lightBudget(const Level& level);

// The budget in full, a line for each part, each ending in a newline: "Compiler budget for
// <target>: <limitsBudget>.", "The compiler's tree, estimated: <treeBudget>." and "The light
// stage, estimated: <lightBudget>.", those without words left out. Empty without terrain.
std::string budgetTable(const Level& level);

// With the compiler: its counts of the compiled level, each of its limit, with the estimate
// beside it ("faces 28,104 of 65,536 (estimated about 32,100)"); empty when it compiled none.
std::string compiledBudget(const Level& level);

}  // namespace morvane
