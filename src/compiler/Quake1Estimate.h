// What Quake 1's compiler will count in a level, estimated from the terrain's tops: it adds
// no bevels that a limit counts, so the sides are the map's; its tree's lumps follow from
// measures of the tops (Quake1Terrain) weighed by coefficients fitted to compiled levels.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "compiler/CompilerLimit.h"
#include "model/MapGeometry.h"

namespace morvane {

// The pieces Quake 1's subdivision cuts one top into: strips 224 units wide along X from its
// low end while more than 240 remain, each strip cut the same way along Y over the part of
// the top it holds.
std::int64_t quake1TopPieces(const MapVector& a, const MapVector& b, const MapVector& c);

// The measures of a level's tops that its tree follows, in one pass over them. An edge's
// plane is kept until its second top comes (the tops' front); every corner is kept for the
// peaks and pits, and every top (32 bytes) for the coplanar groups.
class Quake1Terrain {
  public:
    void addTop(const MapVector& a, const MapVector& b, const MapVector& c);

    struct Measures {
        double tops = 0;           // P
        double pieces = 0;         // D: the tops' subdivision pieces (quake1TopPieces)
        double mergedPieces = 0;   // M: the same with coplanar neighbours merged first
        double planes = 0;         // G: the groups of coplanar neighbouring tops
        double climb = 0;          // Z: the tops' heights across, in 256 units
        double bend = 0;           // the angles in radians between neighbouring tops
        double extremes = 0;       // K: corners above or below every neighbour
        double range = 0;          // the tops' heights from the lowest to the highest
        double unaligned = 0;      // U: the tops' edges along neither X, Y nor a diagonal, over 3
        double heightBorders = 0;  // the multiples of 1,024 in height the tops cross
        double borders = 0;        // those along X and Y
    };
    Measures measures() const;

  private:
    // A top, or (at a group's root) its coplanar group, joined across shared edges.
    struct Top {
        std::int32_t parent;
        std::int32_t count;                     // the group's tops
        std::int64_t pieces;                    // the group's tops' pieces
        std::int32_t lowX, highX, lowY, highY;  // the group's bounds
    };
    // An edge whose other top has not come yet: the plane of the top that came.
    struct PendingEdge {
        std::int32_t top;
        std::array<double, 3> normal;  // upward, unit
        double dist;
    };
    struct Corner {
        bool highest = true;
        bool lowest = true;
    };
    struct EdgeHash {
        std::size_t operator()(const std::array<std::int32_t, 4>& k) const;
    };
    std::int32_t root(std::int32_t top);
    void addEdge(const PendingEdge& mine, const MapVector& p, const MapVector& q);

    std::vector<Top> tops_;
    std::unordered_map<std::array<std::int32_t, 4>, PendingEdge, EdgeHash> pending_;
    std::unordered_map<std::uint64_t, Corner> corners_;
    Measures sums_;
    std::int32_t lowest_ = 0, highest_ = 0;
};

// The most corners Quake 1's t-junction fix gives one face it does not subdivide: sky faces,
// and the backs it adds to detail brushes (skip), which merge across coplanar neighbours.
// Wherever a subdivided neighbour's pieces meet such a face's edges it takes a corner: one
// per 224 units from a piece on each side of an edge, so about 2 (A + B) / 224 for a face
// spanning A and B along its texture axes; with a margin of 1.10. Measured on flat detail
// plains and sky walls of 16,000 to 64,000 units: 288 corners compiled at an estimate of 319
// or 321, and 572 stopped the compiler at an estimate of 633 or 636. Coplanar tops are
// grouped only where they are level, by their height (a sloped plane seldom holds more than
// a cell's tops, and then each counts alone), and a top by its extent across the ground. A
// wall's upright edges meet only the other sky walls, which are not subdivided: it takes
// corners along its length twice and along the terrain's climb once (a 60,000-unit cliff
// over one unit, against an 80-unit wall, compiles).
class FacePointsEstimate {
  public:
    // unsplitTops: the tops are detail (or of a texture the compiler does not subdivide).
    explicit FacePointsEstimate(bool unsplitTops) : unsplitTops_(unsplitTops) {}
    void addTop(const MapVector& a, const MapVector& b, const MapVector& c);
    // A sky wall of the hull, seen from inside, along terrain that climbs `climb` units.
    void addWall(std::int64_t length, std::int64_t climb);
    std::int64_t most() const;
    // Whether the face of most corners is the back of tops rather than a wall.
    bool mostOnTops() const { return widestOnTops_; }

  private:
    // A face whose edges take corners along `edges` units.
    void addFace(std::int64_t edges, bool top);
    struct LevelArea {
        std::int32_t lowX, highX, lowY, highY;
    };
    bool unsplitTops_;
    std::map<std::int32_t, LevelArea> levelTops_;  // by height
    std::int64_t widest_ = 0;                      // the most edges of any face
    bool widestOnTops_ = false;
};

// Fills in the tree's lumps of a Quake 1 level from its tops' measures.
void estimateQuake1Tree(LimitsEstimate& estimate, const Quake1Terrain::Measures& m);

}  // namespace morvane
