// The compiler's tree estimated from the terrain's tops: its faces, leafs, nodes and the
// rest of the lumps no count of the map's own gives.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compiler/CompilerLimit.h"
#include "model/MapGeometry.h"

namespace morvane {

// What the tree is built on, as TopFaces counts it: the terrain's tops joined where two
// share an edge and a plane (the compiler merges those faces into one), the faces its
// subdivision cuts them into, and the hull's faces.
struct TreeInputs {
    double tops = 0;         // the terrain's tops
    double joined = 0;       // groups of tops on one plane: one face before the tree cuts it
    double wideTops = 0;     // the tops in groups of more than four
    double wide = 0;         // those groups
    double blocks = 0;       // the bsp stage's blocks the tops reach into
    double steepPieces = 0;  // the pieces of tops nearer upright than level
    // The edges two tops on different planes share, each weighed by how gently the ground
    // turns across it: smooth ground has the compiler's leafs reach under many prisms.
    double gentleEdges = 0;
    double pieces = 0;       // the faces the bsp stage's blocks and subdivision cut them into
    double samples = 0;      // their lightmaps' samples
    double wideSamples = 0;  // those of tops cut into more than four pieces
    double seams = 0;        // the samples along a cut across each group, both ways
    double pieceSeams = 0;   // and across each of its pieces
    double hullSky = 0;      // the hull's sky faces around the room, before the tree
    double hullPieces = 0;   // the hull's lit faces, cut for their lightmaps
};

// What an estimate weighs, from TreeInputs.
enum class TreeTerm {
    NarrowGroups,  // the groups of tops, those of more than four tops aside
    WideGroups,    // the groups of more than four tops: flat ground, the faces of a pyramid
    WideTops,      // their tops
    NarrowTops,    // the others
    Pieces,        // the faces the blocks and the subdivision cut tops and lit hull into
    HullSky,       // the hull's sky faces
    HullPieces,    // the hull's lit faces
    Seams,
    Blocks,
    SteepPieces,
    GentleEdges,
    // The leafs a brush reaches grow with how many tops share a block: the narrow tops times
    // the square root of the tops per block, the gentle edges times its logarithm.
    DenseTops,
    GentleDepth,
    One,
};
constexpr std::size_t kTreeTermCount = std::size_t(TreeTerm::One) + 1;
std::array<double, kTreeTermCount> treeTerms(const TreeInputs& inputs);

// A lump estimated as a weighed sum of the terms. The compiler cuts every group of tops at
// the planes its tree takes through it (two to four times per group, on rough ground as on
// smooth); the pieces, the blocks and the hull's faces add what the subdivision and the
// blocks make; smooth ground (GentleEdges) has the leafs under it reach under more prisms.
// The weights keep every estimate at least 1.05 times the compiled count on 38 sealed
// --game-ready levels compiled by q2tools (white and smoothed noise, hills, a pyramid, flat
// ground, a step, a pillar, real elevation data at heights of 1,024 and 3,000 units; 16 to
// 256 cells of 2 to 3,560 units; full grids, --max-error and --fit; a sky hull and a lit
// one): found by linear programming, the largest ratio to the compiled count as small as it
// goes, then the others (for leaf brushes the largest ratio among the levels past 15% of
// the limit, every level at most 3 times over). Ten other levels of the same kinds were left
// out and checked.
struct TreeEstimator {
    CompilerLimit limit;
    std::array<double, kTreeTermCount> weights;
};

extern const std::array<TreeEstimator, kTreeLimitCount> kTreeEstimators;

// Counts the tops as the compiler will draw them, fed in the map's order.
class TopFaces {
  public:
    explicit TopFaces(std::int32_t blockSize) : blockSize_(blockSize) {}

    void addTop(const MapVector& a, const MapVector& b, const MapVector& c);
    // The counts so far, the hull's faces not included.
    TreeInputs inputs() const;

  private:
    std::int32_t find(std::int32_t top) const;
    std::pair<double, double> groupPieces(const std::vector<std::int32_t>& box,
                                          std::uint8_t axes) const;

    struct Top {
        std::int32_t parent;
        std::int32_t pieces;
        float samples, seams, pieceSeams;
        std::array<std::int32_t, 6> box;  // least x y z, greatest x y z
        std::uint8_t axes;                // the two axes its subdivision cuts along
    };
    struct Pending {
        std::int32_t top;
        std::array<std::int64_t, 3> normal;
        MapVector point;
    };
    struct EdgeHash {
        std::size_t operator()(const std::array<std::int32_t, 4>& k) const;
    };
    std::int32_t blockSize_;
    std::array<std::int32_t, 4> reach_{};  // least x y, greatest x y of the tops
    double bends_ = 0;
    mutable std::vector<Top> tops_;
    std::unordered_map<std::array<std::int32_t, 4>, Pending, EdgeHash> pending_;
};

// Fills in the tree's lumps of prisms on one floor (sealed levels, simplified meshes); those
// of the full grid's slabs from the brush sides. Where the sides were not counted, neither
// are they.
void estimateTree(LimitsEstimate& estimate, const TreeInputs& inputs, bool onFloor);

}  // namespace morvane
