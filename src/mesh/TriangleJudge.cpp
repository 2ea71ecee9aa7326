#include "mesh/TriangleJudge.h"

#include <algorithm>

namespace morvane::mesh {
namespace {

// Largest deviation over twice the area in 1/1024 units, floor(1024 size / area). For
// deviations within an ErrorBound, so that every shift stays inside 64 bits; one division
// when 1024 size fits, which it does but for errors of millions of units.
std::uint64_t scaledError(std::int64_t deviation, std::int64_t twiceArea) {
    const std::uint64_t size = static_cast<std::uint64_t>(deviation < 0 ? -deviation : deviation);
    const std::uint64_t area = static_cast<std::uint64_t>(twiceArea);
    if (size < (std::uint64_t{1} << 53)) return (size << 10) / area;
    return ((size / area) << 10) + ((size % area) << 10) / area;
}

}  // namespace

TriangleJudge::TriangleJudge(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell)
    : grid_(grid), bound_(bound), cell_(cell) {}

bool TriangleJudge::accepts(LatticePoint a, LatticePoint b, LatticePoint c, std::uint64_t& error) {
    std::uint32_t corner[3] = {grid_.index(a.x, a.y), grid_.index(b.x, b.y), grid_.index(c.x, c.y)};
    // The same triangle reached from another ring may start at another corner.
    while (corner[0] > corner[1] || corner[0] > corner[2]) {
        std::rotate(corner, corner + 1, corner + 3);
    }
    Verdict& verdict = slot(corner);
    if (!std::equal(corner, corner + 3, verdict.corner)) {
        std::copy(corner, corner + 3, verdict.corner);
        verdict.accepted = judge(a, b, c, verdict.error) ? 1 : 0;
    }
    error = verdict.error;
    return verdict.accepted != 0;
}

bool TriangleJudge::judge(LatticePoint a, LatticePoint b, LatticePoint c,
                          std::uint64_t& error) const {
    error = 0;
    if (!usableAsBrush(grid_, cell_, a, b, c)) return false;
    const TriangleScan scan(grid_, a, b, c);
    const std::int64_t limit = bound_.scaledLimit(scan.twiceArea());
    const std::int64_t largest = scan.largestDeviation(limit);
    if (largest > limit) return false;
    error = scaledError(largest, scan.twiceArea());
    return true;
}

TriangleJudge::Verdict& TriangleJudge::slot(const std::uint32_t (&corner)[3]) {
    if (verdicts_.empty()) verdicts_.resize(kVerdicts);  // a judge that is never asked costs none
    std::uint64_t h = corner[0];
    h = h * 0x9E3779B97F4A7C15u + corner[1];
    h = h * 0x9E3779B97F4A7C15u + corner[2];
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9u;
    h ^= h >> 32;
    return verdicts_[h & (verdicts_.size() - 1)];
}

}  // namespace morvane::mesh
