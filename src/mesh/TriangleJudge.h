// Judges the triangles a hole filling may use: usable as a brush and within the error
// bound, with the largest error each leaves. Remembers recent verdicts: the rings around
// neighbouring vertices share triangles, and every removal plans its ring's corners anew.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/BrushCost.h"
#include "mesh/ErrorBound.h"
#include "mesh/HeightGrid.h"
#include "mesh/TriangleScan.h"

namespace morvane::mesh {

class TriangleJudge {
  public:
    TriangleJudge(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell);

    // Whether the triangle (a, b, c) may fill a hole: usable as a brush for the cell size
    // and every grid vertex in or on it within the bound; then `error` is its largest
    // error in 1/1024 units, exact, so that choices between fillings are the same on
    // every platform.
    bool accepts(LatticePoint a, LatticePoint b, LatticePoint c, std::uint64_t& error);

  private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;  // no vertex has this index
    // Enough for the triangles tried around a few thousand vertices, small enough (384 KiB)
    // to stay in a processor's cache; a larger table measured slower.
    static constexpr std::size_t kVerdicts = 16384;

    // A triangle by its corners, the lowest vertex index first (the turn kept), and its
    // verdict: accepted or not, and the error when it is.
    struct Verdict {
        std::uint32_t corner[3] = {kEmpty, kEmpty, kEmpty};
        std::uint32_t accepted = 0;
        std::uint64_t error = 0;
    };

    bool judge(LatticePoint a, LatticePoint b, LatticePoint c, std::uint64_t& error) const;
    Verdict& slot(const std::uint32_t (&corner)[3]);

    const HeightGrid& grid_;
    const ErrorBound& bound_;
    const CellSize cell_;
    std::vector<Verdict> verdicts_;  // kVerdicts of them once asked, by a hash of the corners
};

}  // namespace morvane::mesh
