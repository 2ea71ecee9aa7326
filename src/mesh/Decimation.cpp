#include "mesh/Decimation.h"

#include <algorithm>
#include <queue>
#include <vector>

#include "mesh/BrushCost.h"
#include "mesh/Cancellation.h"
#include "mesh/HoleFilling.h"
#include "mesh/LinkedFaces.h"
#include "mesh/Parallel.h"
#include "mesh/TriangleJudge.h"

namespace morvane::mesh {
namespace {

// Removals go block by block, so that the heights they read stay in the processor's
// cache. A grid of up to 128 cells a side is one block.
constexpr std::int32_t kBlockVertices = 129;

// A block's pass removes a vertex only when every face the removal changes has its
// corners within this many vertices of the block. Blocks of one colour (every other block
// along each axis) lie more than twice as far apart, so their passes change disjoint faces
// and plan disjoint vertices: they run side by side, and each gives what it would alone.
constexpr std::int32_t kReach = kBlockVertices / 2;

// Grid vertices x0 <= x < x1, y0 <= y < y1.
struct VertexBox {
    std::int32_t x0, y0, x1, y1;
    bool contains(LatticePoint p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

// A removal that pays, as planned when the vertex's ring last changed (stamp).
struct Candidate {
    std::uint32_t block;
    std::int32_t benefit;
    std::uint32_t vertex;
    std::uint32_t stamp;
    std::uint64_t error;
    // Block by block (in the last pass, which takes the whole grid); in a block the
    // largest saving first, then the smallest error, then the lowest vertex.
    bool operator<(const Candidate& other) const {
        if (block != other.block) return block > other.block;
        if (benefit != other.benefit) return benefit < other.benefit;
        if (error != other.error) return error > other.error;
        return vertex > other.vertex;
    }
};

// What every pass reads and changes: the faces, and per grid vertex the stamp and plan of
// the pass that owns it.
struct SharedMesh {
    SharedMesh(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell,
               const TriangleMesh& start)
        : grid(grid),
          bound(bound),
          cell(cell),
          faces(start),
          stamp(grid.heights.size(), 0),
          planOf(grid.heights.size(), LinkedFaces::kNone),
          unsettled(grid.heights.size(), 1) {}

    const HeightGrid& grid;
    const ErrorBound& bound;
    const CellSize cell;
    LinkedFaces faces;
    std::vector<std::uint32_t> stamp;  // bumped whenever the vertex's ring changes
    std::vector<std::int32_t> planOf;  // its filling among its pass's plans, if it pays
    // 1 until the pass that owns the vertex plans it, and again when a pass that does not
    // own it changes its ring or it was left for lack of reach: the last pass plans these.
    std::vector<std::uint8_t> unsettled;
};

// Greedy removal of the vertices a pass owns: each goes when the cheapest filling of its
// hole costs less than its ring and the removal stays within the pass's reach; the others
// are left for a later pass.
class Pass {
  public:
    Pass(SharedMesh& mesh, VertexBox owned, VertexBox reach)
        : mesh_(mesh),
          grid_(mesh.grid),
          owned_(owned),
          reach_(reach),
          judge_(mesh.grid, mesh.bound, mesh.cell) {}

    // Plans the owned vertices that are unsettled (all of them, but in the last pass).
    void run() {
        for (std::int32_t y = owned_.y0; y < owned_.y1; ++y) {
            for (std::int32_t x = owned_.x0; x < owned_.x1; ++x) {
                const std::uint32_t v = grid_.index(x, y);
                if (!mesh_.unsettled[v]) continue;
                mesh_.unsettled[v] = 0;
                plan(v);
            }
        }
        while (!queue_.empty()) {
            const Candidate top = queue_.top();
            queue_.pop();
            if (top.stamp == mesh_.stamp[top.vertex]) remove(top.vertex);
        }
    }

  private:
    LatticePoint point(std::uint32_t v) const { return {grid_.x(v), grid_.y(v)}; }

    // The stamp is current, so the ring and its filling are as when planned.
    void remove(std::uint32_t v) {
        LinkedFaces::Ring ring;
        mesh_.faces.ring(v, ring);
        ++mesh_.stamp[v];
        if (!withinReach(ring)) {
            mesh_.unsettled[v] = 1;
            return releasePlan(v);
        }
        const Filling filling = plans_[mesh_.planOf[v]];
        releasePlan(v);
        mesh_.faces.fill(v, ring, filling, retiredFaces_);
        // Corners beyond the vertices owned belong to a pass that is not running now.
        for (int i = 0; i < ring.size; ++i) {
            const std::uint32_t corner = ring.corner[i];
            if (owned_.contains(point(corner))) {
                plan(corner);
            } else {
                mesh_.unsettled[corner] = 1;
            }
        }
    }

    // The ring's corners, and the third corners of the faces beyond its outer edges (the
    // faces a filling links to), lie within reach.
    bool withinReach(const LinkedFaces::Ring& ring) const {
        for (int i = 0; i < ring.size; ++i) {
            if (!reach_.contains(point(ring.corner[i]))) return false;
            if (ring.beyond[i] == LinkedFaces::kNone) continue;
            for (const std::uint32_t corner : mesh_.faces.face(ring.beyond[i]).corner) {
                if (!reach_.contains(point(corner))) return false;
            }
        }
        return true;
    }

    std::int64_t ringCost(const LinkedFaces::Ring& ring) const {
        std::int64_t cost = 0;
        for (int i = 0; i < ring.faceCount; ++i) {
            const auto& corner = mesh_.faces.face(ring.face[i]).corner;
            cost += brushCost(point(corner[0]), point(corner[1]), point(corner[2]));
        }
        return cost;
    }

    // Plans v's removal, and queues it when the filling costs less than the ring.
    void plan(std::uint32_t v) {
        ++mesh_.stamp[v];
        LinkedFaces::Ring ring;
        Filling filling;
        if (!mesh_.faces.ring(v, ring)) return releasePlan(v);
        LatticePoint corner[kMostHoleCorners];
        for (int i = 0; i < ring.size; ++i) corner[i] = point(ring.corner[i]);
        const std::int64_t cost = ringCost(ring);
        if (!fillHole(judge_, corner, ring.size, cost, filling)) return releasePlan(v);
        keepPlan(v, filling);
        queue_.push({blockOf(v), static_cast<std::int32_t>(cost - filling.cost), v, mesh_.stamp[v],
                     filling.error});
    }

    std::uint32_t blockOf(std::uint32_t v) const {
        const auto blocksPerRow = static_cast<std::uint32_t>(grid_.cellsX / kBlockVertices + 1);
        return static_cast<std::uint32_t>(grid_.y(v) / kBlockVertices) * blocksPerRow +
               static_cast<std::uint32_t>(grid_.x(v) / kBlockVertices);
    }

    void keepPlan(std::uint32_t v, const Filling& filling) {
        std::int32_t& slot = mesh_.planOf[v];
        if (slot == LinkedFaces::kNone) {
            if (freePlans_.empty()) {
                slot = static_cast<std::int32_t>(plans_.size());
                plans_.emplace_back();
            } else {
                slot = freePlans_.back();
                freePlans_.pop_back();
            }
        }
        plans_[slot] = filling;
    }

    void releasePlan(std::uint32_t v) {
        std::int32_t& slot = mesh_.planOf[v];
        if (slot == LinkedFaces::kNone) return;
        freePlans_.push_back(slot);
        slot = LinkedFaces::kNone;
    }

    SharedMesh& mesh_;
    const HeightGrid& grid_;
    const VertexBox owned_, reach_;
    TriangleJudge judge_;
    std::vector<Filling> plans_;
    std::vector<std::int32_t> freePlans_;
    std::vector<std::int32_t> retiredFaces_;  // faces this pass freed, reused first
    std::priority_queue<Candidate> queue_;
};

// The blocks in four colours by the parity of their column and row. A block's pass waits
// for its eight neighbours of lower colours, whose reaches overlap its own, so the result
// is as if the colours ran one after the other; blocks further apart change disjoint faces
// and run whenever a thread is free. A second round does the same over blocks shifted by
// half a block, whose middles take what the first round's block edges left; last, one
// pass over the whole grid takes what remains (rings reaching past a block, and vertices
// whose rings a later block changed).
class Decimator {
  public:
    Decimator(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell,
              const TriangleMesh& start, unsigned threads, const std::atomic<bool>* cancel)
        : mesh_(grid, bound, cell, start), threads_(threads), cancel_(cancel) {}

    TriangleMesh run() {
        const HeightGrid& grid = mesh_.grid;
        if (grid.columns() > kBlockVertices || grid.rows() > kBlockVertices) {
            for (const std::int32_t shift : {0, kReach}) runRound(shift);
        }
        const VertexBox whole{0, 0, grid.columns(), grid.rows()};
        stopIfCancelled(cancel_);
        Pass(mesh_, whole, whole).run();
        return mesh_.faces.mesh();
    }

  private:
    struct Block {
        VertexBox box;
        std::int32_t column, row;
        int colour() const { return column % 2 + 2 * (row % 2); }
    };

    // Colour by colour; in a colour the blocks with the most vertices to plan first, so
    // that no thread is left with a long one at the end.
    void runRound(std::int32_t shift) {
        const std::vector<Block> blocks = blocksOf(shift);
        std::vector<std::size_t> work(blocks.size()), order(blocks.size());
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            work[b] = verticesToPlan(blocks[b].box);
            order[b] = b;
        }
        std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
            if (blocks[l].colour() != blocks[r].colour())
                return blocks[l].colour() < blocks[r].colour();
            return work[l] != work[r] ? work[l] > work[r] : l < r;
        });
        forEachInParallelAfter(waits(blocks, order), threads_, [&](std::size_t i) {
            stopIfCancelled(cancel_);
            const VertexBox& box = blocks[order[i]].box;
            const VertexBox reach{box.x0 - kReach, box.y0 - kReach, box.x1 + kReach,
                                  box.y1 + kReach};
            Pass(mesh_, box, reach).run();
        });
    }

    // For each block in `order`, the places in it of its neighbours of lower colours.
    static std::vector<std::vector<std::size_t>> waits(const std::vector<Block>& blocks,
                                                       const std::vector<std::size_t>& order) {
        const std::int32_t columns = blocks.back().column + 1, rows = blocks.back().row + 1;
        std::vector<std::size_t> place(std::size_t(columns) * std::size_t(rows), blocks.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Block& block = blocks[order[i]];
            place[std::size_t(block.row) * std::size_t(columns) + std::size_t(block.column)] = i;
        }
        std::vector<std::vector<std::size_t>> after(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Block& block = blocks[order[i]];
            for (std::int32_t row = block.row - 1; row <= block.row + 1; ++row) {
                for (std::int32_t column = block.column - 1; column <= block.column + 1; ++column) {
                    if (row < 0 || row >= rows || column < 0 || column >= columns) continue;
                    const std::size_t j =
                        place[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
                    if (j < blocks.size() && blocks[order[j]].colour() < block.colour())
                        after[i].push_back(j);
                }
            }
        }
        return after;
    }

    // Blocks start at shift + k kBlockVertices, cut at the grid's edges; column and row
    // number them by k + 2 (from k = -2 on), so that an unshifted block's colour is the
    // parity of k itself. Row by row, so that the last is the one farthest on.
    std::vector<Block> blocksOf(std::int32_t shift) const {
        const HeightGrid& grid = mesh_.grid;
        std::vector<Block> blocks;
        for (std::int32_t row = 0, y = shift - 2 * kBlockVertices; y < grid.rows();
             ++row, y += kBlockVertices) {
            for (std::int32_t column = 0, x = shift - 2 * kBlockVertices; x < grid.columns();
                 ++column, x += kBlockVertices) {
                const VertexBox box{std::max(x, 0), std::max(y, 0),
                                    std::min(x + kBlockVertices, grid.columns()),
                                    std::min(y + kBlockVertices, grid.rows())};
                if (box.x0 < box.x1 && box.y0 < box.y1) blocks.push_back({box, column, row});
            }
        }
        return blocks;
    }

    std::size_t verticesToPlan(const VertexBox& block) const {
        std::size_t count = 0;
        for (std::int32_t y = block.y0; y < block.y1; ++y) {
            for (std::int32_t x = block.x0; x < block.x1; ++x) {
                const std::uint32_t v = mesh_.grid.index(x, y);
                if (mesh_.unsettled[v] && mesh_.faces.hasVertex(v)) ++count;
            }
        }
        return count;
    }

    SharedMesh mesh_;
    const unsigned threads_;
    const std::atomic<bool>* cancel_;
};

}  // namespace

TriangleMesh decimateMesh(const HeightGrid& grid, const ErrorBound& bound, const CellSize& cell,
                          const TriangleMesh& start, unsigned threads,
                          const std::atomic<bool>* cancel) {
    return Decimator(grid, bound, cell, start, threads, cancel).run();
}

}  // namespace morvane::mesh
