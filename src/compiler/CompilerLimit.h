// What a map compiler limits and what a level is counted to hold: the limits by name, a
// table of their values with where each comes from (one per target, in games/), and the
// counts of a level against them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/MapGeometry.h"

namespace morvane {

// Brushes to texture names follow from the map and are counted exactly; faces to surface
// edges depend on the tree the compiler builds and are estimated (TreeEstimate).
enum class CompilerLimit {
    Brushes,
    BrushSides,
    Planes,
    Entities,
    Coordinates,
    TextureName,
    Faces,
    LeafBrushes,
    LeafFaces,
    Nodes,
    Leafs,
    Vertices,
    Edges,
    SurfaceEdges,
    Clipnodes,      // Quake 1's clipping hulls' splits
    Marksurfaces,   // Quake 1's faces listed in its leafs
    Patches,        // the light stage's, estimated (RadEstimate)
    LightData,      // its lightmaps' bytes, estimated
    FacePoints,     // Quake 1's corners of one face its t-junction fix does not cut, estimated
    ValueLength,    // an entity key's value, checked before anything is written
    WadPathLength,  // Quake 1: each path in the world's "wad" list, checked before writing
};
constexpr std::size_t kCompilerLimitCount = 21;
constexpr std::size_t kFirstTreeLimit = std::size_t(CompilerLimit::Faces);
constexpr std::size_t kTreeLimitCount = std::size_t(CompilerLimit::Patches) - kFirstTreeLimit;

struct CompilerLimitEntry {
    CompilerLimit limit;
    const char* name;    // for messages: "brushes", "brush sides", ...
    std::int64_t value;  // the most that compiles; for coordinates the magnitude none reaches
    const char* source;  // what in the compiler sets it

    // A value of 0: the target's compiler and format set no such limit.
    bool applies() const { return value > 0; }
};

// A target's limits in CompilerLimit's order, and the one figure of its compiler's world
// the counts need.
struct LimitsTable {
    std::array<CompilerLimitEntry, kCompilerLimitCount> entries;
    std::int32_t blockSize;  // the bsp stage cuts the world into blocks this wide in X and Y

    const CompilerLimitEntry& operator[](CompilerLimit limit) const {
        return entries[static_cast<std::size_t>(limit)];
    }
};

// A count the compiler makes, as far as it was counted. Counting stops once any count is
// clearly past its limit, as the compiler stops at the first limit it passes.
struct LimitCount {
    enum class Known {
        Counted,     // what the compiler will count, brush by brush as it does
        MoreThan,    // the map holds more than `value`: the limit itself for the count that
                     // passed it, the count so far for the others
        NotCounted,  // the map holds more brushes than the compiler takes
        Estimated    // at least what the compiler will count, by a calibrated estimate
    };
    Known known = Known::Counted;
    std::int64_t value = 0;
};

// Brushes the compiler will complain about, among those counted before a limit was passed.
struct BrushProblems {
    std::int64_t planesWithoutNormal = 0;  // it stops at once: "FloatPlane: bad normal"
    std::int64_t repeatedPlanes = 0;       // "duplicate plane" or "mirrored plane"
    std::int64_t withoutVisibleSides = 0;  // inside out or flat: the brush is dropped
    std::int64_t outOfBounds = 0;          // "bounds out of range"
    // Brushes with any of these whose own points lie inside the world: a top within the
    // compiler's normal tolerance of a wall's direction is snapped onto it, and the brush
    // is left open or empty. Those reaching past the world are the coordinates' breach.
    std::int64_t misshapen = 0;
};

struct LimitsEstimate {
    std::int64_t brushes = 0;
    LimitCount brushSides;
    LimitCount planes;
    std::int64_t entities = 0;                       // the world's included
    std::array<LimitCount, kTreeLimitCount> tree{};  // Faces to SurfaceEdges, in that order
    // The light stage's: for sealed levels only (Known::NotCounted otherwise).
    LimitCount patches{LimitCount::Known::NotCounted, 0};
    LimitCount lightData{LimitCount::Known::NotCounted, 0};
    // Quake 1's: the most corners the t-junction fix gives one face (FacePointsEstimate).
    LimitCount facePoints{LimitCount::Known::NotCounted, 0};
    bool facePointsOnTops = false;  // on the backs of detail tops, not on a wall
    double radSeconds = 0;  // with the light recipe (RadEstimate), estimated with the patches
    bool anyPoint = false;
    MapVector lowest{0, 0, 0};   // the least x, y and z of any point given
    MapVector highest{0, 0, 0};  // the greatest
    std::size_t longestTextureName = 0;
    BrushProblems problems;
};

struct LimitBreach {
    CompilerLimit limit;
    std::int64_t found;  // the count, the coordinate furthest out, or the name's length
    bool moreThan;       // the map holds more than `found`
    std::int64_t cap;    // the limit's value
    bool estimated = false;
};

// The limits an estimate breaks, in table order.
std::vector<LimitBreach> brokenLimits(const LimitsEstimate& estimate, const LimitsTable& limits);

}  // namespace morvane
