#include "compiler/LimitsCounter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compiler/CompilerBrush.h"
#include "compiler/CompilerPlanes.h"

namespace morvane {

struct CompilerLimitsCounter::Derived {
    // What the compiler looks at again when it writes a brush out: the distances of its
    // bounds facing -X +X -Y +Y -Z +Z, and the planes of its sides facing those ways.
    struct WrittenBounds {
        std::array<float, 6> dists;
        std::array<std::int32_t, 6> planes;
    };

    std::unique_ptr<compiler::PlaneTable> planes;
    std::unique_ptr<compiler::BrushSides> sides;
    std::vector<std::array<std::array<float, 3>, 3>> linePoints;
    // The bounds of the brushes' faces as the compiler rounds them; its block planes
    // depend on them.
    bool anyFaces = false;
    std::array<float, 3> faceMins{};
    std::array<float, 3> faceMaxs{};
    std::vector<WrittenBounds> written;
};

namespace {

using compiler::Plane;

// The bsp stage cuts the world into blocks in X and Y, at most from -4 to 3, and adds
// planes at their borders and at the top and bottom of its box.
struct BlockRange {
    std::int32_t low, high;
};

BlockRange blockRange(float mins, float maxs, std::int32_t blockSize) {
    BlockRange range{-8, 7};
    if (static_cast<float>(range.high * blockSize) > maxs) {
        range.high = static_cast<std::int32_t>(std::floor(maxs / float(blockSize)));
    }
    if (static_cast<float>((range.low + 1) * blockSize) < mins) {
        range.low = static_cast<std::int32_t>(std::floor(mins / float(blockSize)));
    }
    return {std::max(range.low, -4), std::min(range.high, 3)};
}

}  // namespace

// The counts are exact, so that past 2% the count is clearly beyond its limit.
std::int64_t CompilerLimitsCounter::stopAt(CompilerLimit limit) const {
    return limitOf(limit) + limitOf(limit) / 50;
}

// The world's half size, where the compiler's tree and bounds checks end.
float CompilerLimitsCounter::mapSize() const {
    return static_cast<float>(limitOf(CompilerLimit::Coordinates));
}

CompilerLimitsCounter::CompilerLimitsCounter(const LimitsTable& limits, std::int64_t brushTotal)
    : limits_(limits), derived_(std::make_unique<Derived>()), brushTotal_(brushTotal) {
    if (brushTotal > limitOf(CompilerLimit::Brushes)) stop();
}

CompilerLimitsCounter::~CompilerLimitsCounter() = default;

void CompilerLimitsCounter::addBrush(const PlaneLine* lines, std::size_t count) {
    ++counts_.brushes;
    if (stopped_) return;
    if (counts_.brushes > limitOf(CompilerLimit::Brushes)) {
        stop();
        return;
    }
    deriveSides(lines, count);
    if (derived_->planes->full() || counts_.brushSides.value > stopAt(CompilerLimit::BrushSides))
        stop();
}

void CompilerLimitsCounter::addBrushes(std::int64_t count) {
    if (count <= 0) return;
    counts_.brushes += count;
    if (counts_.brushes > limitOf(CompilerLimit::Brushes)) stop();
}

void CompilerLimitsCounter::addTextureName(std::string_view name) {
    counts_.longestTextureName = std::max(counts_.longestTextureName, name.size());
}

void CompilerLimitsCounter::addPoint(const MapVector& point) {
    if (!counts_.anyPoint) {
        counts_.lowest = counts_.highest = point;
        counts_.anyPoint = true;
        return;
    }
    MapVector& low = counts_.lowest;
    MapVector& high = counts_.highest;
    low = {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
    high = {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
}

void CompilerLimitsCounter::deriveSides(const PlaneLine* lines, std::size_t count) {
    derived_->linePoints.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            const MapVector& p = lines[i].points[k];
            derived_->linePoints[i][k] = {static_cast<float>(p.x), static_cast<float>(p.y),
                                          static_cast<float>(p.z)};
        }
    }
    if (!derived_->planes) {
        // Made on the first brush: a counter that is told of too many brushes never needs it.
        // No more planes than a level of the brushes announced can make: each of a brush's
        // sides (its bevels included, never 32) brings at most one plane and its opposite,
        // and the blocks a few more.
        std::int64_t room = stopAt(CompilerLimit::Planes) + 2;
        if (brushTotal_ >= 0) room = std::min(room, 64 * brushTotal_ + 256);
        derived_->planes = std::make_unique<compiler::PlaneTable>(static_cast<std::int32_t>(room));
        derived_->sides = std::make_unique<compiler::BrushSides>(*derived_->planes, mapSize());
    }
    const compiler::BrushFindings found =
        derived_->sides->derive(derived_->linePoints.data(), count);
    counts_.brushSides.value += found.sides;
    derived_->written.push_back({{-found.mins[0], found.maxs[0], -found.mins[1], found.maxs[1],
                                  -found.mins[2], found.maxs[2]},
                                 found.axialPlanes});
    BrushProblems& problems = counts_.problems;
    problems.planesWithoutNormal += found.planeWithoutNormal;
    problems.repeatedPlanes += found.repeatedPlane;
    problems.withoutVisibleSides += found.noVisibleSides;
    problems.outOfBounds += found.outOfBounds;
    const bool complained = found.planeWithoutNormal || found.repeatedPlane ||
                            found.noVisibleSides || found.outOfBounds;
    problems.misshapen += complained && insideWorld(lines, count);
    // The compiler leaves brushes without faces out of the world's bounds.
    if (found.mins[0] > mapSize()) return;
    for (int k = 0; k < 3; ++k) {
        derived_->faceMins[k] =
            derived_->anyFaces ? std::min(derived_->faceMins[k], found.mins[k]) : found.mins[k];
        derived_->faceMaxs[k] =
            derived_->anyFaces ? std::max(derived_->faceMaxs[k], found.maxs[k]) : found.maxs[k];
    }
    derived_->anyFaces = true;
}

bool CompilerLimitsCounter::insideWorld(const PlaneLine* lines, std::size_t count) const {
    const std::int64_t world = limitOf(CompilerLimit::Coordinates);
    for (std::size_t i = 0; i < count; ++i) {
        for (const MapVector& p : lines[i].points) {
            for (const std::int64_t c : {p.x, p.y, p.z}) {
                if (c <= -world || c >= world) return false;
            }
        }
    }
    return true;
}

// The block borders in X and Y, and the top and bottom of the box the tree is built in.
void CompilerLimitsCounter::addBlockPlanes(compiler::PlaneTable& table) const {
    if (!derived_->anyFaces) return;
    for (int axis = 0; axis < 2; ++axis) {
        const std::int32_t size = limits_.blockSize;
        const BlockRange blocks =
            blockRange(derived_->faceMins[axis], derived_->faceMaxs[axis], size);
        for (std::int32_t b = blocks.low; b <= blocks.high + 1; ++b) {
            Plane border{{0, 0, 0}, static_cast<float>(b * size)};
            border.normal[axis] = 1;
            table.findOrAdd(border);
        }
    }
    table.findOrAdd({{0, 0, 1}, mapSize()});
    table.findOrAdd({{0, 0, -1}, mapSize()});
}

// Writing a brush out, the compiler looks up the axis-aligned planes at its bounds once
// more; where the lookup now gives a plane the brush does not have, near one it has,
// that plane becomes another side.
std::int64_t CompilerLimitsCounter::sidesAddedOnWriting(compiler::PlaneTable& table) const {
    std::int64_t added = 0;
    for (const Derived::WrittenBounds& brush : derived_->written) {
        for (std::size_t k = 0; k < 6; ++k) {
            Plane plane{{0, 0, 0}, brush.dists[k]};
            plane.normal[k / 2] = k % 2 == 0 ? -1.0f : 1.0f;
            const std::int32_t number = table.findOrAdd(plane);
            const auto& own = brush.planes;
            added += std::find(own.begin(), own.end(), number) == own.end();
        }
    }
    return added;
}

// The compiler stops at the first limit it passes, so the other counts go no further.
void CompilerLimitsCounter::stop() {
    stopped_ = true;
    derived_->written = {};
    derived_->linePoints = {};
}

namespace {

using Known = LimitCount::Known;

}  // namespace

LimitCount CompilerLimitsCounter::finalCount(CompilerLimit limit, std::int64_t value,
                                             bool stopped) const {
    if (value > stopAt(limit)) return {Known::MoreThan, limitOf(limit)};
    return {stopped ? Known::MoreThan : Known::Counted, value};
}

LimitsEstimate CompilerLimitsCounter::estimate() const {
    LimitsEstimate result = counts_;
    const std::int64_t brushes = std::max(counts_.brushes, brushTotal_);
    if (brushes > limitOf(CompilerLimit::Brushes) && counts_.brushSides.value == 0) {
        // Not a brush was derived: all that is known is six sides or more per brush.
        const bool sidesPast = 6 * brushes > limitOf(CompilerLimit::BrushSides);
        result.brushSides = sidesPast
                                ? LimitCount{Known::MoreThan, limitOf(CompilerLimit::BrushSides)}
                                : LimitCount{Known::NotCounted, 0};
        result.planes = {Known::NotCounted, 0};
        return result;
    }
    if (stopped_) {
        result.brushSides = finalCount(CompilerLimit::BrushSides, counts_.brushSides.value, true);
        result.planes = finalCount(CompilerLimit::Planes,
                                   derived_->planes ? derived_->planes->size() : 0, true);
        return result;
    }
    if (!derived_->planes) return result;
    compiler::PlaneTable table = *derived_->planes;
    addBlockPlanes(table);
    const std::int64_t sides = counts_.brushSides.value + sidesAddedOnWriting(table);
    result.brushSides = finalCount(CompilerLimit::BrushSides, sides, false);
    result.planes = finalCount(CompilerLimit::Planes, table.size(), false);
    return result;
}

}  // namespace morvane
