// One brush as the compiler's bsp stage keeps it: a side per distinct plane line, the
// faces cut from those planes, and the bevel sides it adds (the missing axis-aligned
// planes at the brush's bounds, and slanted planes along its sloped edges).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compiler/CompilerGeometry.h"
#include "compiler/CompilerPlanes.h"

namespace morvane::compiler {

using LinePoints = std::array<Vec3, 3>;

// What the compiler will report about a brush besides its sides.
struct BrushFindings {
    std::int32_t sides = 0;
    bool planeWithoutNormal = false;  // it stops: "FloatPlane: bad normal"
    bool repeatedPlane = false;       // "duplicate plane" or "mirrored plane": a line dropped
    bool noVisibleSides = false;      // the brush is dropped
    bool outOfBounds = false;         // "bounds out of range"
    // The bounds of its faces, as the compiler rounds them; empty when it has none.
    Vec3 mins{};
    Vec3 maxs{};
    // The planes of its sides facing -X +X -Y +Y -Z +Z: when the file is written, a plane
    // at its bounds that the table gives as another one becomes one more side.
    std::array<std::int32_t, 6> axialPlanes{};
};

class BrushSides {
  public:
    // Planes are looked up in, and added to, `planes`; once it is full, a brush's own
    // planes stand in for the shared ones, which can only over-count its bevels. The
    // compiler keeps brushes within +-mapSize units.
    BrushSides(PlaneTable& planes, float mapSize) : planes_(planes), mapSize_(mapSize) {}

    BrushFindings derive(const LinePoints* lines, std::size_t count);

  private:
    struct Side {
        Plane plane;
        std::int32_t number;  // in the plane table, or -1 when it was full
        std::int32_t face;    // in faces_; -1 for a bevel, or when clipped away
    };

    void addLine(const LinePoints& line, BrushFindings& findings);
    bool repeats(const Side& side) const;
    Side sideFor(const Plane& plane);
    Plane backOf(const Side& side) const;
    void cutFaces(BrushFindings& findings);
    void checkBounds(BrushFindings& findings) const;
    void addAxialBevels(const BrushFindings& findings);
    void addEdgeBevels();
    struct CornerReach {
        bool ahead = false;
        bool behind = false;
    };

    void tryEdgeBevels(const Winding& face, int corner);
    bool ask(std::size_t corner, const Plane& plane, CornerReach& reach);
    bool matchesASide(const Plane& plane) const;

    PlaneTable& planes_;
    const float mapSize_;
    std::vector<Side> sides_;
    std::vector<Winding> faces_;  // by the side's number before the axial ones moved
    Winding work_[2];
    std::vector<Vec3> corners_;  // of all faces, for the bevel tests
    std::size_t aheadHint_ = 0;
    std::size_t behindHint_ = 0;
};

}  // namespace morvane::compiler
