// What Quake 1's compiler will count in a level, estimated from the map's own brushes:
// it adds no bevels that a limit counts, so the sides are the map's; its tree's lumps
// follow from the sides, the pieces its face subdivision cuts the sloped tops into, and
// (for the clipping hulls) how sharply the ground turns from one top to the next.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "compiler/CompilerLimit.h"
#include "model/MapGeometry.h"

namespace morvane {

// A lump estimated as perSide S + perPiece D + perBentSide S (L / 64) N + constant, with S
// the brush sides, D the tops' pieces, L the tops' bend (TopBend) and N the square root of
// half the brushes (the grid's width in cells). Calibrated on 127 levels compiled as BSP2
// (white noise of heights 64 to 512 high, fractals, ridge, flat and the sample, 16 to 128
// cells of 32 to 128 units, full grids and simplified, sealed, the terrain detail): every
// estimate is at least 1.10 times the compiled count. The clipnodes' margin is wide on
// smooth terrain (4 to 8 times on the sample), which white noise of small heights on
// large cells needs.
struct Quake1Estimator {
    CompilerLimit limit;
    double perSide;
    double perPiece;
    double perBentSide;
    std::int64_t constant;
};

extern const std::array<Quake1Estimator, 6> kQuake1Estimators;

// The pieces Quake 1's subdivision cuts a sloped top into: one that spans more than 240
// units along X or Y is cut every 224 along it. Flat tops merge before they are cut and
// are not counted; nor is a face that is not a top.
std::int64_t quake1TopPieces(const MapVector& a, const MapVector& b, const MapVector& c);

// The tops' bend: over the edges two tops share seen from above, the mean of the angle in
// radians between their normals times the edge's length; 0 on a plane, 10 to 35 on smooth
// terrain, 15 to 65 on white noise. Where the ground turns the clipping hulls' grown brushes
// stick out of each other, the more so the longer the edge. A pending edge is kept until
// its other top comes, so memory follows the tops' front.
class TopBend {
  public:
    void addTop(const MapVector& a, const MapVector& b, const MapVector& c);
    double mean() const { return pairs_ == 0 ? 0 : bends_ / double(pairs_); }

  private:
    using EdgeKey = std::array<std::int32_t, 4>;  // the two ends' X and Y, lower end first
    std::map<EdgeKey, std::array<double, 3>> pending_;
    double bends_ = 0;
    std::int64_t pairs_ = 0;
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

// Fills in the tree's lumps of a Quake 1 level from its counted brushes and sides.
void estimateQuake1Tree(LimitsEstimate& estimate, std::int64_t pieces, double bend);

}  // namespace morvane
