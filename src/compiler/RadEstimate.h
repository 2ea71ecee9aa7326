// What the compiler's light stage (rad) will need of a sealed level, estimated from the
// faces the level draws as its brushes give them: the terrain's tops, the ceiling over the
// room and the walls above the terrain's edge (the bsp stage fills the closed space under
// the terrain, so nothing below it is drawn). Each face is cut at the bsp stage's blocks,
// then, as rad does with the light recipe below, halved into patches while its box passes
// the recipe's patch size on an axis, and measured in lightmap samples, one per 16 units
// along its texture axes (sky faces have none); lit faces (the tops, a hull that is not
// sky) are cut by the bsp stage every 224 units for their lightmaps first. The tree then
// cuts the tops further, each group of them on one plane into a few faces with a patch and
// a lightmap each: the tops are counted as the tree's estimate counts them (TreeInputs),
// and both estimates weigh the counts as the tree's lumps do, at least rad's own figures
// on every level they were found on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "compiler/TreeEstimate.h"
#include "model/MapGeometry.h"

namespace morvane {

// One top as the bsp stage draws it before its tree cuts it: the faces its blocks and its
// subdivision cut it into, their lightmap samples, and the samples a cut across the whole
// top adds (its extents in samples, plus one, both ways), and across each piece.
struct LitTop {
    std::int32_t pieces = 0;
    double samples = 0, seams = 0, pieceSeams = 0;
};
LitTop litTop(const MapVector& a, const MapVector& b, const MapVector& c, std::int32_t blockSize);

// How the levels are lit: rad with patches of up to 256 units instead of its 64. With the
// sun every sky patch is a light that rad traces each lightmap sample to, so its time
// grows with the sky's patches times the samples, and its bounces with the square of all
// patches; 16 times fewer patches light a 128 x 128 level of 48-unit cells in under two
// minutes instead of more than 23, at the same mean and no more ground dark in the open.
constexpr int kRadSubdivide = 256;
// "-subdiv 256", as rad takes it on its command line.
std::string radRecipe();

// The room the hull closes in: the terrain's extent in X and Y, the ceiling's underside.
struct HullRoom {
    std::int32_t west, east, south, north, ceiling;
    bool skyLit;     // the ceiling and the walls are sky: patches, but no lightmap samples
    bool skyLights;  // and each of their patches is a light (the sun's, or their own)
};

class RadEstimate {
  public:
    // For a level within the compiler's world, whose blocks are `blockSize` wide; patches
    // are counted up to twice `patchLimit`.
    RadEstimate(const HullRoom& room, std::int32_t blockSize, std::int64_t patchLimit);

    // One terrain brush's top, its corners in the map's order.
    void addTop(const MapVector& a, const MapVector& b, const MapVector& c);

    // The hull's faces before the tree cuts them: sky faces, and lit ones in their pieces.
    void addHullFaces(TreeInputs& inputs) const;

    // With the tops as the tree estimate counts them.
    std::int64_t patches(const TreeInputs& tops) const;
    std::int64_t lightBytes(const TreeInputs& tops) const;
    // rad's time with the recipe on one thread, in seconds: 1.0e-7 P^2 for the bounces
    // between the patches P, and 2.0e-7 S L for the direct light of the S sky patches that
    // are lights on the L lightmap samples. Measured on the sample's --fit levels of 64 x 64
    // and 128 x 128 cells of 48 units and on noise of 32 x 32 and 64 x 64 cells: taken on
    // the estimated counts, 1.2 to 1.7 times rad's own time.
    double seconds(const TreeInputs& tops) const;

  private:
    double ceilingPatches(double& samples, double* pieces = nullptr) const;
    double hullPatches(double ceiling) const;
    double lightBytesOf(const TreeInputs& tops, double ceilingSamples) const;
    void addWallsAlong(const MapVector& a, const MapVector& b);
    double budget() const;  // what is left to count of the patches

    HullRoom room_;
    std::int32_t blockSize_;
    double patchBudget_;
    double wallPatches_ = 0, wallPieces_ = 0, hullSamples_ = 0;
    double wallEdges_ = 0, hullLitPieces_ = 0;
};

}  // namespace morvane
