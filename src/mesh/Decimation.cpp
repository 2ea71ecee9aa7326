#include "mesh/Decimation.h"

#include <queue>
#include <vector>

#include "mesh/BrushCost.h"
#include "mesh/HoleFilling.h"
#include "mesh/LinkedFaces.h"

namespace morvane::mesh {
namespace {

// A grid of up to 128 cells a side is one block; see Candidate.
constexpr std::int32_t kBlockVertices = 129;

// A removal that pays, as planned when the vertex's ring last changed (stamp).
struct Candidate {
    std::uint32_t block;
    std::int32_t benefit;
    std::uint32_t vertex;
    std::uint32_t stamp;
    std::uint64_t error;
    // Block by block, so that the heights a removal reads stay in the processor's cache;
    // in a block the largest saving first, then the smallest error, then the lowest vertex.
    bool operator<(const Candidate& other) const {
        if (block != other.block) return block > other.block;
        if (benefit != other.benefit) return benefit < other.benefit;
        if (error != other.error) return error > other.error;
        return vertex > other.vertex;
    }
};

class Decimator {
  public:
    Decimator(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell,
              const TriangleMesh& start)
        : grid_(grid),
          judge_(grid, bound, cell),
          faces_(start),
          stamp_(grid.heights.size(), 0),
          planOf_(grid.heights.size(), LinkedFaces::kNone) {}

    TriangleMesh run() {
        for (std::uint32_t v = 0; v < grid_.heights.size(); ++v) plan(v);
        while (!queue_.empty()) {
            const Candidate top = queue_.top();
            queue_.pop();
            if (top.stamp != stamp_[top.vertex]) continue;
            // The stamp is current, so the ring and its filling are as when planned.
            LinkedFaces::Ring ring;
            faces_.ring(top.vertex, ring);
            const Filling filling = plans_[planOf_[top.vertex]];
            faces_.fill(top.vertex, ring, filling);
            ++stamp_[top.vertex];
            releasePlan(top.vertex);
            for (int i = 0; i < ring.size; ++i) plan(ring.corner[i]);
        }
        return faces_.mesh();
    }

  private:
    LatticePoint point(std::uint32_t v) const { return {grid_.x(v), grid_.y(v)}; }

    std::int64_t ringCost(const LinkedFaces::Ring& ring) const {
        std::int64_t cost = 0;
        for (int i = 0; i < ring.faceCount; ++i) {
            const auto& corner = faces_.face(ring.face[i]).corner;
            cost += brushCost(point(corner[0]), point(corner[1]), point(corner[2]));
        }
        return cost;
    }

    // Plans v's removal, and queues it when the filling costs less than the ring.
    void plan(std::uint32_t v) {
        ++stamp_[v];
        LinkedFaces::Ring ring;
        Filling filling;
        if (!faces_.ring(v, ring)) return releasePlan(v);
        LatticePoint corner[kMostHoleCorners];
        for (int i = 0; i < ring.size; ++i) corner[i] = point(ring.corner[i]);
        const std::int64_t cost = ringCost(ring);
        if (!fillHole(judge_, corner, ring.size, cost, filling)) return releasePlan(v);
        keepPlan(v, filling);
        queue_.push({blockOf(v), static_cast<std::int32_t>(cost - filling.cost), v, stamp_[v],
                     filling.error});
    }

    std::uint32_t blockOf(std::uint32_t v) const {
        const auto blocksPerRow = static_cast<std::uint32_t>(grid_.cellsX / kBlockVertices + 1);
        return static_cast<std::uint32_t>(grid_.y(v) / kBlockVertices) * blocksPerRow +
               static_cast<std::uint32_t>(grid_.x(v) / kBlockVertices);
    }

    void keepPlan(std::uint32_t v, const Filling& filling) {
        if (planOf_[v] == LinkedFaces::kNone) {
            if (freePlans_.empty()) {
                planOf_[v] = static_cast<std::int32_t>(plans_.size());
                plans_.emplace_back();
            } else {
                planOf_[v] = freePlans_.back();
                freePlans_.pop_back();
            }
        }
        plans_[planOf_[v]] = filling;
    }

    void releasePlan(std::uint32_t v) {
        if (planOf_[v] == LinkedFaces::kNone) return;
        freePlans_.push_back(planOf_[v]);
        planOf_[v] = LinkedFaces::kNone;
    }

    const HeightGrid& grid_;
    TriangleJudge judge_;
    LinkedFaces faces_;
    std::vector<std::uint32_t> stamp_;  // per grid vertex: bumped whenever its ring changes
    std::vector<std::int32_t> planOf_;  // per grid vertex: its filling in plans_, if it pays
    std::vector<Filling> plans_;
    std::vector<std::int32_t> freePlans_;
    std::priority_queue<Candidate> queue_;
};

}  // namespace

TriangleMesh decimateMesh(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell,
                          const TriangleMesh& start) {
    return Decimator(grid, bound, cell, start).run();
}

}  // namespace morvane::mesh
