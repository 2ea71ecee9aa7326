#include "mapgen/LevelBudget.h"

#include <algorithm>
#include <cstdlib>

namespace morvane {
namespace {

using Known = LimitCount::Known;

std::string text(std::int64_t value) {
    return std::to_string(value);
}

std::string countBudget(const LimitCount& count) {
    switch (count.known) {
        case Known::Counted:
            return groupedNumber(count.value);
        case Known::MoreThan:
            return "more than " + groupedNumber(count.value);
        case Known::NotCounted:
            return "not counted (too many brushes)";
        case Known::Estimated:
            return estimatedNumber(count.value);
    }
    return {};
}

// The distance from the origin of the coordinate furthest out, as the limits check reads it.
std::int64_t furthestOut(const LimitsEstimate& e) {
    std::int64_t furthest = 0;
    for (const std::int64_t c :
         {e.lowest.x, e.lowest.y, e.lowest.z, e.highest.x, e.highest.y, e.highest.z}) {
        furthest = std::max<std::int64_t>(furthest, std::llabs(c));
    }
    return furthest;
}

class Uses {
  public:
    explicit Uses(const TargetLimits& limits) : limits_(limits) {}

    void add(CompilerLimit limit, const LimitCount& count) {
        if (count.known == Known::NotCounted) return;
        const std::int64_t cap = limits_[limit].value;
        found.push_back({limit, count.value, cap, count.known, double(count.value) / double(cap)});
    }
    void add(CompilerLimit limit, std::int64_t used) { add(limit, {Known::Counted, used}); }

    std::vector<LimitUse> found;

  private:
    const TargetLimits& limits_;
};

}  // namespace

std::vector<LimitUse> limitUses(const Level& level) {
    if (!level.terrain) return {};
    const LimitsEstimate& e = level.counts;
    Uses uses(level.limits());
    uses.add(CompilerLimit::Brushes, e.brushes);
    uses.add(CompilerLimit::BrushSides, e.brushSides);
    uses.add(CompilerLimit::Planes, e.planes);
    uses.add(CompilerLimit::Entities, e.entities);
    if (e.anyPoint) uses.add(CompilerLimit::Coordinates, furthestOut(e));
    uses.add(CompilerLimit::TextureName, std::int64_t(e.longestTextureName));
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        uses.add(CompilerLimit(kFirstTreeLimit + k), e.tree[k]);
    }
    return uses.found;
}

std::optional<LimitUse> tightestLimit(const Level& level) {
    std::optional<LimitUse> tightest;
    for (const LimitUse& use : limitUses(level)) {
        if (use.limit == CompilerLimit::TextureName) continue;
        if (!tightest || use.share > tightest->share) tightest = use;
    }
    return tightest;
}

std::string groupedNumber(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return value < 0 ? "-" + digits : digits;
}

std::string estimatedNumber(std::int64_t value) {
    return "about " + groupedNumber((value + 99) / 100 * 100);
}

std::string limitsBudget(const Level& level) {
    const LimitsEstimate& e = level.counts;
    const TargetLimits& limits = level.limits();
    const auto cap = [&](CompilerLimit limit) { return groupedNumber(limits[limit].value); };
    const BrushExtent b = levelBounds(level.composition);
    return "brushes " + groupedNumber(e.brushes) + " of " + cap(CompilerLimit::Brushes) +
           "; brush sides " + countBudget(e.brushSides) + " of " + cap(CompilerLimit::BrushSides) +
           "; planes " + countBudget(e.planes) + " of " + cap(CompilerLimit::Planes) +
           "; entities " + groupedNumber(e.entities) + " of " + cap(CompilerLimit::Entities) +
           "; X " + text(b.lowest.x) + ".." + text(b.highest.x) + ", Y " + text(b.lowest.y) + ".." +
           text(b.highest.y) + ", Z " + text(b.lowest.z) + ".." + text(b.highest.z) + " (" +
           (level.composition.hull.empty() ? "" : "hull included; ") + "limit +-" +
           text(limits[CompilerLimit::Coordinates].value) + ")";
}

std::string treeBudget(const Level& level) {
    const TargetLimits& limits = level.limits();
    std::string words;
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        const CompilerLimitEntry& limit = limits.limits[kFirstTreeLimit + k];
        if (!words.empty()) words += "; ";
        words += std::string(limit.name) + " " + countBudget(level.counts.tree[k]) + " of " +
                 groupedNumber(limit.value);
    }
    return words;
}

std::string budgetTable(const Level& level) {
    if (!level.terrain) return {};
    return "Compiler budget for " + std::string(level.limits().title) + ": " + limitsBudget(level) +
           ".\nThe compiler's tree, estimated: " + treeBudget(level) + ".\n";
}

}  // namespace morvane
