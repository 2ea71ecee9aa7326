#include "compiler/CompilerPlanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morvane::compiler {
namespace {

// Cells of 1/32 unit of distance and 1/256 of a normal component: wider than the
// compiler's tolerances (give or take the rounding of a difference), so a match lies in
// the wanted plane's cell or the next one along each of the three.
constexpr double kDistCellsPerUnit = 32;
constexpr double kNormalCellsPerUnit = 256;
constexpr double kDistReach = 1.01 * kDistEpsilon;
constexpr double kNormalReach = 1.01 * kNormalEpsilon;

// Whole numbers, the commonest distances, and the components 0 and +-1 lie mid-cell.
std::int32_t cellIndex(double value, double perUnit) {
    const double scaled = std::floor(value * perUnit + 0.5);
    constexpr double kLimit = 2147483000.0;
    if (!(scaled > -kLimit)) return static_cast<std::int32_t>(-kLimit);  // also NaN
    if (scaled > kLimit) return static_cast<std::int32_t>(kLimit);
    return static_cast<std::int32_t>(scaled);
}

// A normal component lies within -1..1, beyond it only when not a number.
std::int16_t normalCell(double component) {
    return static_cast<std::int16_t>(
        std::clamp(cellIndex(component, kNormalCellsPerUnit), -1000, 1000));
}

struct CellRange {
    std::int32_t first, last;
};

CellRange distCells(float dist) {
    return {cellIndex(dist - kDistReach, kDistCellsPerUnit),
            cellIndex(dist + kDistReach, kDistCellsPerUnit)};
}

CellRange normalCells(float component) {
    return {normalCell(component - kNormalReach), normalCell(component + kNormalReach)};
}

PlaneTable::Cell cellOf(const Plane& plane) {
    return {cellIndex(plane.dist, kDistCellsPerUnit), normalCell(plane.normal[0]),
            normalCell(plane.normal[1])};
}

std::size_t slotCountFor(std::int32_t capacity) {
    std::size_t slots = 16;
    while (slots < static_cast<std::size_t>(capacity) * 3 / 2) slots *= 2;
    return slots;
}

// The compiler's own bin for a plane: whole units of |dist| in eights, 1024 bins. A
// value beyond 32 bits converts as the x86 instruction does, to the lowest int.
std::int32_t compilerBin(float dist) {
    const double magnitude = std::fabs(static_cast<double>(dist));
    const std::int32_t whole = magnitude < 2147483648.0 ? static_cast<std::int32_t>(magnitude)
                                                        : std::numeric_limits<std::int32_t>::min();
    return (whole / 8) & 1023;
}

bool isAxial(const Vec3& normal) {
    for (const float n : normal) {
        if (n >= 1 || n <= -1) return true;
    }
    return false;
}

bool facesNegative(const Vec3& normal) {
    return normal[0] < 0 || normal[1] < 0 || normal[2] < 0;
}

std::uint64_t hashOf(const PlaneTable::Cell& cell) {
    std::uint64_t mixed = static_cast<std::uint32_t>(cell.dist);
    mixed = mixed * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint16_t>(cell.x);
    mixed = mixed * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint16_t>(cell.y);
    return mixed * 0x9E3779B97F4A7C15ull;
}

// One bit per hash of a cell, set for cells that hold planes: small enough to stay in
// the processor's cache, it answers most lookups of a plane not stored yet.
constexpr std::size_t kFilterBits = std::size_t{1} << 20;

std::size_t filterBit(std::uint64_t hash) {
    return static_cast<std::size_t>(hash) % kFilterBits;
}

}  // namespace

PlaneTable::PlaneTable(std::int32_t capacity)
    : capacity_(capacity),
      slots_(slotCountFor(capacity), Slot{{0, 0, 0}, -1}),
      filter_(kFilterBits / 64, 0) {
    planes_.reserve(static_cast<std::size_t>(capacity));
    older_.reserve(static_cast<std::size_t>(capacity));
}

bool PlaneTable::mayHold(std::uint64_t hash) const {
    const std::size_t bit = filterBit(hash);
    return (filter_[bit / 64] >> (bit % 64)) & 1;
}

std::size_t PlaneTable::slotOf(const Cell& cell, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash >> 32) & mask;
    while (slots_[slot].newest >= 0 && !(slots_[slot].cell == cell)) slot = (slot + 1) & mask;
    return slot;
}

std::int32_t PlaneTable::find(Plane plane) const {
    snapPlane(plane);
    return findSnapped(plane);
}

// Of all stored planes within tolerance, the compiler takes the first in its search:
// bins by |dist| from one below to one above the wanted plane's, newest plane first.
std::int32_t PlaneTable::findSnapped(const Plane& wanted) const {
    const std::int32_t wantedBin = compilerBin(wanted.dist);
    std::int32_t best = -1;
    std::int32_t bestRank = 0;
    const CellRange dists = distCells(wanted.dist);
    const CellRange xs = normalCells(wanted.normal[0]);
    const CellRange ys = normalCells(wanted.normal[1]);
    for (std::int32_t d = dists.first; d <= dists.last; ++d) {
        for (std::int32_t x = xs.first; x <= xs.last; ++x) {
            for (std::int32_t y = ys.first; y <= ys.last; ++y) {
                const Cell cell{d, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
                const std::uint64_t hash = hashOf(cell);
                if (!mayHold(hash)) continue;
                for (std::int32_t n = slots_[slotOf(cell, hash)].newest; n >= 0; n = older_[n]) {
                    if (!planesMatch(planes_[n], wanted)) continue;
                    const std::int32_t rank = (compilerBin(planes_[n].dist) - wantedBin + 1) & 1023;
                    if (best < 0 || rank < bestRank || (rank == bestRank && n > best)) {
                        best = n;
                        bestRank = rank;
                    }
                }
            }
        }
    }
    return best;
}

void PlaneTable::file(std::int32_t number) {
    const Cell cell = cellOf(planes_[number]);
    const std::uint64_t hash = hashOf(cell);
    const std::size_t bit = filterBit(hash);
    filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    Slot& slot = slots_[slotOf(cell, hash)];
    older_.push_back(slot.newest);
    slot = {cell, number};
}

// Axial planes are stored facing the positive axis first, as the compiler stores them.
std::int32_t PlaneTable::findOrAdd(Plane plane) {
    snapPlane(plane);
    const std::int32_t found = findSnapped(plane);
    if (found >= 0) return found;
    if (full()) return -1;
    const bool flip = isAxial(plane.normal) && facesNegative(plane.normal);
    const std::int32_t number = size();
    planes_.push_back(flip ? opposite(plane) : plane);
    planes_.push_back(flip ? plane : opposite(plane));
    file(number);
    file(number + 1);
    return flip ? number + 1 : number;
}

}  // namespace morvane::compiler
