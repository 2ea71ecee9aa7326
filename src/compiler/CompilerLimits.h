// The map compilers' limits, one table per target with where each comes from, and a
// counter that predicts from a map's brushes what the Quake 2 compiler's bsp stage will
// count: brushes, brush sides with its bevels, planes with their opposites, the map's
// coordinate range. Quake 1's counts follow from the map's own sides (Quake1Estimate).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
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

// The games a level is written for: their maps' face format, entities and compilers.
enum class Game { Quake2, Quake1 };

// The engines a level is compiled for: Quake 2 as released, or the compiler's extended
// BSP format (-qbsp), which Q2RTX and the game's re-release load; Quake 1's version 29
// format for every engine, or BSP2 (-bsp2) for the engines that load it.
enum class Target { Quake2, Quake2Extended, Quake1, Quake1Bsp2 };

struct TargetLimits {
    Target target;
    Game game;
    const char* name;                                            // on the command line
    const char* title;                                           // in messages
    std::array<CompilerLimitEntry, kCompilerLimitCount> limits;  // in CompilerLimit's order
    std::int32_t blockSize;      // the bsp stage cuts the world into blocks this wide in X and Y
    const char* compileOptions;  // what the compiler's stages are run with

    const CompilerLimitEntry& operator[](CompilerLimit limit) const {
        return limits[static_cast<std::size_t>(limit)];
    }
};

const TargetLimits& targetLimits(Target target);
extern const std::array<Target, 4> kTargets;

// The target a game's levels are held to unless another is asked for.
Target defaultTarget(Game game);

// One plane line of a brush in the map's winding: (p0 - p1) x (p2 - p1) points out.
struct PlaneLine {
    std::array<MapVector, 3> points;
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

namespace compiler {
class PlaneTable;
class BrushSides;
}  // namespace compiler

class CompilerLimitsCounter {
  public:
    // brushTotal: the number of brushes the map will hold, when known beforehand. Beyond
    // the brush limit the compiler refuses the map whatever its sides and planes, which
    // are then not derived at all (the sides are known to be more than six per brush).
    explicit CompilerLimitsCounter(const TargetLimits& target, std::int64_t brushTotal = -1);
    ~CompilerLimitsCounter();
    CompilerLimitsCounter(const CompilerLimitsCounter&) = delete;
    CompilerLimitsCounter& operator=(const CompilerLimitsCounter&) = delete;

    // Brushes in the order the map holds them, the world entity's first.
    void addBrush(const PlaneLine* lines, std::size_t count);
    // Once this is false, the lines are not looked at: addBrushes() counts the rest.
    bool wantsLines() const { return !stopped_; }
    void addBrushes(std::int64_t count);

    void addTextureName(std::string_view name);
    // The bounds cover the points given here: every vertex of the map, or the corners of
    // boxes that hold them.
    void addPoint(const MapVector& point);

    LimitsEstimate estimate() const;

  private:
    // What the compiler looks at again when it writes a brush out: the distances of its
    // bounds facing -X +X -Y +Y -Z +Z, and the planes of its sides facing those ways.
    struct WrittenBounds {
        std::array<float, 6> dists;
        std::array<std::int32_t, 6> planes;
    };

    void deriveSides(const PlaneLine* lines, std::size_t count);
    // Whether every point of the brush's lines lies strictly inside the world's bounds.
    bool insideWorld(const PlaneLine* lines, std::size_t count) const;
    void stop();
    std::int64_t limitOf(CompilerLimit limit) const { return target_[limit].value; }
    // Past this a count is clearly beyond its limit: counting stops there.
    std::int64_t stopAt(CompilerLimit limit) const;
    float mapSize() const;
    LimitCount finalCount(CompilerLimit limit, std::int64_t value, bool stopped) const;
    void addBlockPlanes(compiler::PlaneTable& table) const;
    std::int64_t sidesAddedOnWriting(compiler::PlaneTable& table) const;

    const TargetLimits& target_;
    std::unique_ptr<compiler::PlaneTable> planes_;
    std::unique_ptr<compiler::BrushSides> sides_;
    std::vector<std::array<std::array<float, 3>, 3>> linePoints_;
    LimitsEstimate counts_;
    std::int64_t brushTotal_;
    bool stopped_ = false;
    // The bounds of the brushes' faces as the compiler rounds them; its block planes
    // depend on them.
    bool anyFaces_ = false;
    std::array<float, 3> faceMins_{};
    std::array<float, 3> faceMaxs_{};
    std::vector<WrittenBounds> written_;  // kept until counting stops
};

struct LimitBreach {
    CompilerLimit limit;
    std::int64_t found;  // the count, the coordinate furthest out, or the name's length
    bool moreThan;       // the map holds more than `found`
    std::int64_t cap;    // the limit's value
    bool estimated = false;
};

// The tree's lumps estimated as k S + a D + c, with S the brush sides as the compiler counts
// them and D the pieces its face subdivision cuts the terrain's tops into. Calibrated on
// 469 compiled levels (white noise, fractal, canyon, terraced, ridge, flat and the sample,
// 16 to 256 cells of 24 to 64 units, heights up to 0..3800, on the standard and the
// extended world's trees): every estimate is at least 1.10 times the compiled count.
struct TreeEstimator {
    double perSide;
    double perPiece;
    std::int64_t constant;
};

struct TreeEstimate {
    CompilerLimit limit;
    TreeEstimator onFloor;  // prisms on one floor: simplified meshes, sealed grids
    TreeEstimator onSlabs;  // the full grid's slabs of even thickness
};

extern const std::array<TreeEstimate, kTreeLimitCount> kTreeEstimates;

// The pieces the compiler's face subdivision cuts a top face into: it cuts every 224 units
// along the face's texture axes, the two axes other than its normal's dominant one.
std::int64_t subdivisionPieces(const MapVector& a, const MapVector& b, const MapVector& c);

// Fills in the tree's lumps from the counted brush sides and the pieces of the terrain's
// tops. Where the sides were not counted, neither are they.
void estimateTree(LimitsEstimate& estimate, std::int64_t pieces, bool onFloor);

// The limits an estimate breaks, in table order.
std::vector<LimitBreach> brokenLimits(const LimitsEstimate& estimate, const TargetLimits& target);

}  // namespace morvane
