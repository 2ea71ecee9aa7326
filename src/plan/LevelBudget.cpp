/*
 * Puts the counts a planned level already carries beside its target's limits, as shares and as
 * words; it counts nothing itself and leaves the level as it was. limitUses pairs counts with caps
 * and tightestLimit chooses among the pairs, while the fit functions judge a FitOutcome alone. The
 * budget strings are put together from small item helpers, and budgetTable joins them into lines.
 * An empty string means there is nothing to tell, and budgetTable drops that line.
 * Level::terrainCounted must be right before any budget is asked for: while it is false, the
 * counts lack the terrain's brushes.
 */
#include "plan/LevelBudget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "compiler/RadEstimate.h"
#include "model/NumberText.h"

namespace morvane {
namespace {

using Known = LimitCount::Known;

// Ungrouped digits, for coordinates and their limit; counts go through groupedNumber instead.
std::string text(std::int64_t value) {
    return std::to_string(value);
}

std::string countBudget(const LimitCount& count) {
    switch (count.known) {
        case Known::Counted:
            return groupedNumber(count.value);
        // Here the value is a floor the count has passed, not the count itself.
        case Known::MoreThan:
            return "more than " + groupedNumber(count.value);
        case Known::NotCounted:
            return "not counted (too many brushes)";
        case Known::Estimated:
            return estimatedNumber(count.value);
    }
    // Reached only by a value outside the cases above. With no default in the switch, a compiler
    // can warn when an enumerator is added and not handled.
    return {};
}

// The distance from the origin of the coordinate furthest out, as the limits check reads it.
std::int64_t furthestOut(const LimitsEstimate& e) {
    std::int64_t furthest = 0;
    // Both corners matter, since the lowest can be the further one: a level from -1488 to 1200
    // reaches 1488. Callers ask only where anyPoint is set.
    for (const std::int64_t c :
         {e.lowest.x, e.lowest.y, e.lowest.z, e.highest.x, e.highest.y, e.highest.z}) {
        furthest = std::max<std::int64_t>(furthest, std::llabs(c));
    }
    return furthest;
}

// Gathers uses in the order they are added, leaving out what was not counted or not limited. It
// keeps a reference to the profile, so it must not outlive it.
class Uses {
  public:
    explicit Uses(const TargetProfile& limits) : limits_(limits) {}

    void add(CompilerLimit limit, const LimitCount& count) {
        // Must come before the division below: the value of a limit the target does not set is no
        // cap to divide by.
        if (count.known == Known::NotCounted || !limits_[limit].applies()) return;
        const std::int64_t cap = limits_[limit].value;
        // Divided as doubles, since whole numbers would give 0 for every count under its cap:
        // 4,238 of 8,192 is 0.517. For a MoreThan count the share is a lower bound too.
        found.push_back({limit, count.value, cap, count.known, double(count.value) / double(cap)});
    }
    void add(CompilerLimit limit, std::int64_t used) { add(limit, {Known::Counted, used}); }

    std::vector<LimitUse> found;

  private:
    const TargetProfile& limits_;
};

}  // namespace

std::vector<LimitUse> limitUses(const Level& level) {
    if (!level.terrain) return {};
    const LimitsEstimate& e = level.counts;
    Uses uses(level.profile());
    // Refused before its brushes were counted, the level has only its extent and its texture names
    // to go by; the other counts would look far too small.
    if (!level.terrainCounted) {
        if (e.anyPoint) uses.add(CompilerLimit::Coordinates, furthestOut(e));
        uses.add(CompilerLimit::TextureName, std::int64_t(e.longestTextureName));
        return uses.found;
    }
    // The order of these calls is the order of the result, and it decides which of two equal
    // shares tightestLimit returns.
    uses.add(CompilerLimit::Brushes, e.brushes);
    uses.add(CompilerLimit::BrushSides, e.brushSides);
    uses.add(CompilerLimit::Planes, e.planes);
    uses.add(CompilerLimit::Entities, e.entities);
    if (e.anyPoint) uses.add(CompilerLimit::Coordinates, furthestOut(e));
    uses.add(CompilerLimit::TextureName, std::int64_t(e.longestTextureName));
    // Needs the tree's limits to be consecutive enumerators from kFirstTreeLimit, in the order of
    // e.tree; a limit put among them shifts every later count onto the wrong cap.
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        uses.add(CompilerLimit(kFirstTreeLimit + k), e.tree[k]);
    }
    uses.add(CompilerLimit::Patches, e.patches);
    uses.add(CompilerLimit::LightData, e.lightData);
    uses.add(CompilerLimit::FacePoints, e.facePoints);
    return uses.found;
}

std::optional<LimitUse> tightestLimit(const Level& level) {
    std::optional<LimitUse> tightest;
    for (const LimitUse& use : limitUses(level)) {
        if (use.limit == CompilerLimit::TextureName) continue;
        // The strict comparison keeps the earlier of equal shares: of 0.90, 0.97 and 0.97 the
        // second is returned.
        if (!tightest || use.share > tightest->share) tightest = use;
    }
    return tightest;
}

std::optional<CompilerLimit> fitBindingLimit(const FitOutcome& fit) {
    std::optional<CompilerLimit> binding;
    double largest = 0;
    for (const LimitBreach& breach : fit.finerBreaches) {
        // The sign is dropped so that a negative finding weighs by its size: -4,200 against a cap
        // of 4,096 is 1.025.
        const double share = std::fabs(double(breach.found)) / double(breach.cap);
        if (!binding || share > largest) {
            binding = breach.limit;
            largest = share;
        }
    }
    return binding;
}

double fitHeightLoss(const FitOutcome& fit) {
    // Each height is converted before the subtraction, so that two far apart cannot overflow an
    // integer.
    const double range = double(fit.highest) - double(fit.lowest);
    if (range <= 0) return 0;
    // A bound of 12 over a range of 200 gives 0.06; one of 300 over the same range is cut to 200
    // and gives 1.
    return std::min(fit.maxError, range) / range;
}

bool growsWithArea(CompilerLimit limit) {
    return limit == CompilerLimit::Patches || limit == CompilerLimit::LightData;
}

bool fitFlattensForArea(const FitOutcome& fit) {
    const std::optional<CompilerLimit> binding = fitBindingLimit(fit);
    // The binding limit is tested before it is read, as a fit may have none. A loss of exactly
    // kNoticeableHeightLoss does not count yet.
    return binding && growsWithArea(*binding) && fitHeightLoss(fit) > kNoticeableHeightLoss;
}

std::vector<LimitBreach> breachesInTellingOrder(const Level& level) {
    std::vector<LimitBreach> breaches = level.breaches;
    // Stable, so both groups keep their order: brushes, coordinates, planes becomes coordinates,
    // brushes, planes. It works on a copy, and the level's own list stays in table order.
    std::stable_partition(breaches.begin(), breaches.end(), [](const LimitBreach& breach) {
        return breach.limit == CompilerLimit::Coordinates ||
               breach.limit == CompilerLimit::TextureName;
    });
    return breaches;
}

std::string startsShortOf(const LevelComposition& c) {
    std::string shortOf;
    if (c.startWallDistance < kStartWallClearance) {
        // Rounded down, so a distance just short of the clearance is never told as the clearance
        // itself: 127.6 reads 127, not 128.
        shortOf = "one stands " + groupedNumber(std::int64_t(std::floor(c.startWallDistance))) +
                  " units from a wall";
    }
    if (c.startRoom < kStartRoom) {
        // The comma is wanted only after a first shortage. The std::string is needed because two
        // character pointers cannot be added.
        shortOf += (shortOf.empty() ? "" : ", ") + std::string("one can walk only ") +
                   groupedNumber(std::int64_t(c.startRoom)) + " units away";
    }
    return shortOf;
}

std::string startsWant() {
    return "a start wants " + std::to_string(kStartWallClearance) + " units to every wall and " +
           std::to_string(kStartRoom) + " to walk";
}

std::string roomReason(Game game, bool height) {
    const RoomInside& room = gameProfile(game).room;
    // Nothing is put between the two, so room.whose has to end in its own space.
    return std::string(room.whose) + std::to_string(height ? room.boxHeight : room.boxWidth) +
           (height ? " units tall" : " units wide") + ", with 8 to spare";
}

namespace {

// "name COUNT of CAP", or "name COUNT (no limit)" where the target sets none.
std::string budgetItem(const CompilerLimitEntry& limit, const std::string& count) {
    return std::string(limit.name) + " " + count +
           (limit.applies() ? " of " + groupedNumber(limit.value) : " (no limit)");
}

// The items of the limits the target sets, joined by semicolons.
std::string appliedItems(const TargetProfile& limits,
                         const std::vector<std::pair<CompilerLimit, LimitCount>>& counts) {
    std::string words;
    for (const auto& [limit, count] : counts) {
        if (!limits[limit].applies()) continue;
        // Put before an item rather than after it, so a skipped limit leaves no stray separator at
        // either end.
        if (!words.empty()) words += "; ";
        words += budgetItem(limits[limit], countBudget(count));
    }
    return words;
}

}  // namespace

std::string limitsBudget(const Level& level) {
    const LimitsEstimate& e = level.counts;
    const TargetProfile& limits = level.profile();
    // Taken from the composition, not from the counts, so the extent can be told even for a level
    // refused before its terrain was counted.
    const BrushExtent b = levelBounds(level.composition);
    std::string words;
    const std::pair<CompilerLimit, LimitCount> counts[] = {
        {CompilerLimit::Brushes, {Known::Counted, e.brushes}},
        {CompilerLimit::BrushSides, e.brushSides},
        {CompilerLimit::Planes, e.planes},
        {CompilerLimit::Entities, {Known::Counted, e.entities}},
    };
    if (!level.terrainCounted) words = "refused before the terrain was counted; ";
    for (const auto& [limit, count] : counts) {
        if (!level.terrainCounted) break;
        // A count the target does not limit, and does not count either, is left out.
        if (!limits[limit].applies() && count.known == Known::NotCounted) continue;
        // The separator can always follow, because the extent comes after the last item.
        words += budgetItem(limits[limit], countBudget(count)) + "; ";
    }
    return words + "X " + text(b.lowest.x) + ".." + text(b.highest.x) + ", Y " + text(b.lowest.y) +
           ".." + text(b.highest.y) + ", Z " + text(b.lowest.z) + ".." + text(b.highest.z) + " (" +
           (level.composition.hull.empty() ? "" : "hull included; ") + "limit +-" +
           text(limits[CompilerLimit::Coordinates].value) + ")";
}

std::string treeBudget(const Level& level) {
    const auto& tree = level.counts.tree;
    if (!level.terrainCounted) return {};
    // One entry that was counted is enough to go on. With none, the empty result lets budgetTable
    // give the reason once instead of every item repeating it.
    if (std::all_of(tree.begin(), tree.end(),
                    [](const LimitCount& c) { return c.known == Known::NotCounted; })) {
        return {};
    }
    std::vector<std::pair<CompilerLimit, LimitCount>> counts;
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        counts.push_back({CompilerLimit(kFirstTreeLimit + k), level.counts.tree[k]});
    }
    counts.push_back({CompilerLimit::FacePoints, level.counts.facePoints});
    return appliedItems(level.profile(), counts);
}

namespace {

// rad's time in whole minutes, rounded up: the estimate is no finer.
std::string radTime(double seconds) {
    if (seconds < 60) return "under a minute";
    // Exactly 60 seconds is the one case of "1 minute", as less was handled above; 61 seconds
    // already reads "about 2 minutes".
    const auto minutes = static_cast<std::int64_t>(std::ceil(seconds / 60));
    return "about " + groupedNumber(minutes) + (minutes == 1 ? " minute" : " minutes");
}

}  // namespace

std::string lightBudget(const Level& level) {
    const LimitsEstimate& e = level.counts;
    if (!level.terrainCounted || e.patches.known != Known::Estimated) return {};
    const std::string items = appliedItems(
        level.profile(),
        {{CompilerLimit::Patches, e.patches}, {CompilerLimit::LightData, e.lightData}});
    // The time is told only beside a count the target limits, never alone.
    if (items.empty()) return {};
    return items + "; with rad " + radRecipe() + ", " + radTime(e.radSeconds) + " on one thread";
}

namespace {

// The compiled count where the format stores it, beside the estimate where there is one.
std::string compiledItem(const CompilerLimitEntry& limit, std::int64_t compiled,
                         const LimitCount& estimate) {
    // Only an estimate is worth showing beside the compiled count; a Counted or MoreThan value is
    // left off.
    const std::string beside = estimate.known == Known::Estimated
                                   ? " (estimated " + estimatedNumber(estimate.value) + ")"
                                   : "";
    // There are no words for a missing limit here: compiledBudget skips those before it calls.
    return std::string(limit.name) + " " + groupedNumber(compiled) + " of " +
           groupedNumber(limit.value) + beside;
}

}  // namespace

std::string compiledBudget(const Level& level) {
    // Two things can be missing: the verdict, where no compiler was run, and its counts, where no
    // level was written and read.
    if (!level.compiled || !level.compiled->counts) return {};
    const CompiledLevel& compiled = *level.compiled->counts;
    const LimitsEstimate& e = level.counts;
    std::vector<std::tuple<CompilerLimit, std::int64_t, LimitCount>> counts = {
        {CompilerLimit::Brushes, compiled.brushes, {Known::Counted, e.brushes}},
        {CompilerLimit::BrushSides, compiled.brushSides, e.brushSides},
        {CompilerLimit::Planes, compiled.planes, e.planes}};
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        // Both arrays are read with the same index, so the compiled tree must keep the order of
        // the estimated one.
        counts.emplace_back(CompilerLimit(kFirstTreeLimit + k), compiled.tree[k], e.tree[k]);
    }
    counts.emplace_back(CompilerLimit::Patches, compiled.patches, e.patches);
    counts.emplace_back(CompilerLimit::LightData, compiled.lightBytes, e.lightData);
    std::string words;
    const TargetProfile& limits = level.profile();
    for (const auto& [limit, count, estimate] : counts) {
        // A count the format does not store is 0: Quake 1 keeps no brushes.
        if (!limits[limit].applies() || count == 0) continue;
        if (!words.empty()) words += "; ";
        words += compiledItem(limits[limit], count, estimate);
    }
    return words;
}

std::string budgetTable(const Level& level) {
    if (!level.terrain) return {};
    std::string table = "Compiler budget for " + std::string(level.profile().title) + ": " +
                        limitsBudget(level) + ".\n";
    const std::string tree = treeBudget(level);
    if (!tree.empty()) table += "The compiler's tree, estimated: " + tree + ".\n";
    // Its estimates grow from the sides, which the compiler stops counting first.
    if (level.terrainCounted && tree.empty() &&
        level.counts.brushSides.known == Known::NotCounted) {
        table += "The compiler's tree: not estimated (too many brushes to count their sides).\n";
    }
    const std::string light = lightBudget(level);
    if (!light.empty()) table += "The light stage, estimated: " + light + ".\n";
    if (level.compiled) {
        const CompileVerdict& verdict = *level.compiled;
        const std::string counts = compiledBudget(level);
        if (!counts.empty()) {
            // Seconds to one decimal: 12.34 becomes 123.4, rounds to 123 and reads 12.3.
            table += "Compiled by the compiler's bsp stage in " +
                     decimalText(std::round(verdict.seconds * 10) / 10) + " s: " + counts + ".\n";
        }
        // Not an alternative to the counts above: a level that was written and read can still
        // break an engine limit, and then both lines appear.
        if (!verdict.refusal.empty()) {
            table += "The compiler refuses the level: " + verdict.refusal + ".\n";
        }
    }
    return table;
}

}  // namespace morvane
