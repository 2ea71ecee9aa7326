/*
 * Holds an estimate's figures against one target's table and returns those that break a limit.
 * brokenLimits sends counts through check, and the furthest coordinate and the name length through
 * checkMagnitude; both skip limits that do not apply and append to the same list.
 */
#include "compiler/CompilerLimit.h"

#include <cstdlib>

namespace morvane {

namespace {

using Known = LimitCount::Known;

}  // namespace

namespace {

// Keeps the sign for the report. On a tie the first one wins: lowest.x of -4096 and highest.x of
// 4096 give -4096.
std::int64_t furthestOut(const LimitsEstimate& e) {
    std::int64_t furthest = 0;
    for (const std::int64_t c :
         {e.lowest.x, e.lowest.y, e.lowest.z, e.highest.x, e.highest.y, e.highest.z}) {
        if (std::abs(c) > std::abs(furthest)) furthest = c;
    }
    return furthest;
}

// Collects the limits of one target an estimate breaks.
class Breaches {
  public:
    explicit Breaches(const LimitsTable& limits) : limits_(limits) {}

    void check(CompilerLimit limit, const LimitCount& c) {
        if (!limits_[limit].applies()) return;
        const std::int64_t cap = limits_[limit].value;
        const bool moreThan = c.known == Known::MoreThan;
        // A MoreThan count breaks the limit already at the cap: with a cap of 100, a counted 100
        // passes, but "more than 100" does not.
        if (c.value > cap || (moreThan && c.value >= cap)) {
            found.push_back({limit, c.value, moreThan, cap, c.known == Known::Estimated});
        }
    }

    // Coordinates must stay strictly inside; a name's length at most the limit.
    void checkMagnitude(CompilerLimit limit, std::int64_t value, bool inclusive) {
        if (!limits_[limit].applies()) return;
        const std::int64_t cap = limits_[limit].value;
        if (inclusive ? std::abs(value) >= cap : value > cap) {
            found.push_back({limit, value, false, cap});
        }
    }

    std::vector<LimitBreach> found;

  private:
    const LimitsTable& limits_;
};

}  // namespace

std::vector<LimitBreach> brokenLimits(const LimitsEstimate& estimate, const LimitsTable& limits) {
    Breaches breaches(limits);
    breaches.check(CompilerLimit::Brushes, {Known::Counted, estimate.brushes});
    breaches.check(CompilerLimit::BrushSides, estimate.brushSides);
    breaches.check(CompilerLimit::Planes, estimate.planes);
    breaches.check(CompilerLimit::Entities, {Known::Counted, estimate.entities});
    // tree[0] is checked as Faces, so the array has to follow the enum's order up to the entry
    // before Patches.
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        breaches.check(CompilerLimit(kFirstTreeLimit + k), estimate.tree[k]);
    }
    breaches.check(CompilerLimit::Patches, estimate.patches);
    breaches.check(CompilerLimit::LightData, estimate.lightData);
    breaches.check(CompilerLimit::FacePoints, estimate.facePoints);
    // With no point given, the bounds are not measurements, so there is nothing to check.
    if (estimate.anyPoint) {
        breaches.checkMagnitude(CompilerLimit::Coordinates, furthestOut(estimate), true);
    }
    breaches.checkMagnitude(CompilerLimit::TextureName,
                            static_cast<std::int64_t>(estimate.longestTextureName), false);
    return breaches.found;
}

}  // namespace morvane
