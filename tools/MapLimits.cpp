// map-limits MAP
// Prints what the limits counter predicts the Quake 2 compiler will count for a map:
//   estimate: N brushes, M brush sides, P planes, X lo..hi, Y lo..hi, Z lo..hi
// then the limits it breaks, one line each. Exit status 0, or 1 for an unreadable map.
#include <cstdio>
#include <fstream>
#include <string>

#include "MapBrushReader.h"

using namespace morvane;

namespace {

std::string countText(const LimitCount& count) {
    switch (count.known) {
        case LimitCount::Known::MoreThan:
            return "more than " + std::to_string(count.value);
        case LimitCount::Known::NotCounted:
            return "not counted";
        default:
            return std::to_string(count.value);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: map-limits MAP\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<tools::MapBrush> brushes;
    std::string problem;
    if (!in) problem = "can't open the file";
    if (!in || !tools::readMapBrushes(in, brushes, problem)) {
        std::fprintf(stderr, "map-limits: %s: %s\n", argv[1], problem.c_str());
        return 1;
    }
    const LimitsEstimate e = tools::estimateLimits(brushes);
    std::printf("estimate: %lld brushes, %s brush sides, %s planes, X %d..%d, Y %d..%d, Z %d..%d\n",
                static_cast<long long>(e.brushes), countText(e.brushSides).c_str(),
                countText(e.planes).c_str(), e.lowest.x, e.highest.x, e.lowest.y, e.highest.y,
                e.lowest.z, e.highest.z);
    const TargetProfile& target = targetProfile(Target::Quake2);
    for (const LimitBreach& breach : brokenLimits(e, target.limits)) {
        std::printf("past the limit: %s %s%lld (limit %lld)\n", target[breach.limit].name,
                    breach.moreThan ? "more than " : "", static_cast<long long>(breach.found),
                    static_cast<long long>(breach.cap));
    }
    const BrushProblems& p = e.problems;
    if (p.planesWithoutNormal + p.repeatedPlanes + p.withoutVisibleSides > 0) {
        std::printf(
            "brush problems: %lld without normal, %lld repeated planes, %lld without "
            "visible sides\n",
            static_cast<long long>(p.planesWithoutNormal), static_cast<long long>(p.repeatedPlanes),
            static_cast<long long>(p.withoutVisibleSides));
    }
    return 0;
}
