#include "mesh/Decimation.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <queue>
#include <vector>

#include "mesh/BrushCost.h"
#include "mesh/TriangleScan.h"

namespace morvane::mesh {
namespace {

constexpr std::int32_t kNone = -1;
// Holes with more corners are left alone: they are rare and their filling costs O(n^3).
constexpr int kMostCorners = 12;
constexpr std::int64_t kUnreachable = INT64_MAX;

int next(int k) {
    return k == 2 ? 0 : k + 1;
}
int previous(int k) {
    return k == 0 ? 2 : k - 1;
}

// Corners in positive turn; across[k] lies beyond edge corner[k] -> corner[k + 1].
struct Face {
    std::uint32_t corner[3];
    std::int32_t across[3];
};

// The polygon a vertex's removal leaves, counter-clockwise. Edge i runs from corner i to
// corner i + 1 (the last one back to corner 0) and has the face `beyond[i]` outside it.
struct Hole {
    int size = 0;
    std::uint32_t corner[kMostCorners];
    std::int32_t beyond[kMostCorners];
    int faceCount = 0;
    std::int32_t face[kMostCorners];
    std::int64_t cost = 0;  // of the faces around the vertex
};

// A filling of a hole: triangles over its corner numbers, their cost and worst error.
struct Filling {
    int count = 0;
    std::array<std::uint8_t, 3> triangle[kMostCorners];
    std::int64_t cost = 0;
    std::uint64_t error = 0;
};

// Largest deviation over twice the area, in 1/1024 units, computed exactly so that the
// order of removals is the same on every platform.
std::uint64_t scaledError(std::int64_t deviation, std::int64_t twiceArea) {
    const std::uint64_t size = static_cast<std::uint64_t>(std::llabs(deviation));
    const std::uint64_t area = static_cast<std::uint64_t>(twiceArea);
    return ((size / area) << 10) + ((size % area) << 10) / area;
}

struct Candidate {
    std::int64_t benefit;
    std::uint64_t error;
    std::uint32_t vertex;
    std::uint32_t stamp;
    // Largest saving first, then the smallest error, then the lowest vertex.
    bool operator<(const Candidate& other) const {
        if (benefit != other.benefit) return benefit < other.benefit;
        if (error != other.error) return error > other.error;
        return vertex > other.vertex;
    }
};

bool properlyCross(LatticePoint a, LatticePoint b, LatticePoint c, LatticePoint d) {
    const std::int64_t t1 = turn(a, b, c), t2 = turn(a, b, d);
    const std::int64_t t3 = turn(c, d, a), t4 = turn(c, d, b);
    return ((t1 > 0 && t2 < 0) || (t1 < 0 && t2 > 0)) && ((t3 > 0 && t4 < 0) || (t3 < 0 && t4 > 0));
}

// p strictly between a and b on their segment.
bool strictlyBetween(LatticePoint a, LatticePoint b, LatticePoint p) {
    if (turn(a, b, p) != 0) return false;
    const std::int64_t along = (std::int64_t{p.x} - a.x) * (std::int64_t{b.x} - a.x) +
                               (std::int64_t{p.y} - a.y) * (std::int64_t{b.y} - a.y);
    const std::int64_t length = (std::int64_t{b.x} - a.x) * (std::int64_t{b.x} - a.x) +
                                (std::int64_t{b.y} - a.y) * (std::int64_t{b.y} - a.y);
    return along > 0 && along < length;
}

class Decimator {
  public:
    Decimator(const HeightGrid& grid, const ErrorBound& bound, const TriangleMesh& start)
        : grid_(grid),
          bound_(bound),
          vertexFace_(grid.heights.size(), kNone),
          stamp_(grid.heights.size(), 0) {
        faces_.reserve(start.triangles.size());
        for (const GridTriangle& t : start.triangles) {
            faces_.push_back({{t.corner[0], t.corner[1], t.corner[2]}, {kNone, kNone, kNone}});
        }
        linkFaces();
    }

    TriangleMesh run() {
        for (std::uint32_t v = 0; v < vertexFace_.size(); ++v) {
            if (vertexFace_[v] != kNone) consider(v);
        }
        while (!queue_.empty()) {
            const Candidate top = queue_.top();
            queue_.pop();
            if (top.stamp != stamp_[top.vertex]) continue;
            Hole hole;
            Filling filling;
            // The stamp is current, so the hole and its filling are as when planned.
            if (!collectHole(top.vertex, hole) || !fill(hole, filling)) continue;
            apply(top.vertex, hole, filling);
            for (int i = 0; i < hole.size; ++i) consider(hole.corner[i]);
        }
        TriangleMesh mesh{grid_.cellsX, grid_.cellsY, {}};
        for (std::size_t f = 0; f < faces_.size(); ++f) {
            if (!retired(static_cast<std::int32_t>(f))) {
                const Face& face = faces_[f];
                mesh.triangles.push_back({{face.corner[0], face.corner[1], face.corner[2]}});
            }
        }
        return mesh;
    }

  private:
    LatticePoint point(std::uint32_t v) const { return {grid_.x(v), grid_.y(v)}; }
    bool retired(std::int32_t f) const { return faces_[f].across[0] == kRetired; }

    // Matches every face edge with its reverse; edges without one lie on the grid's rim.
    void linkFaces() {
        struct HalfEdge {
            std::uint64_t key;
            std::int32_t face;
            int edge;
        };
        std::vector<HalfEdge> edges;
        edges.reserve(faces_.size() * 3);
        const auto key = [](std::uint32_t from, std::uint32_t to) {
            return (std::uint64_t{std::min(from, to)} << 32) | std::max(from, to);
        };
        for (std::size_t f = 0; f < faces_.size(); ++f) {
            for (int k = 0; k < 3; ++k) {
                const Face& face = faces_[f];
                edges.push_back(
                    {key(face.corner[k], face.corner[next(k)]), static_cast<std::int32_t>(f), k});
                vertexFace_[face.corner[k]] = static_cast<std::int32_t>(f);
            }
        }
        std::sort(edges.begin(), edges.end(),
                  [](const HalfEdge& a, const HalfEdge& b) { return a.key < b.key; });
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            if (edges[i].key != edges[i + 1].key) continue;
            faces_[edges[i].face].across[edges[i].edge] = edges[i + 1].face;
            faces_[edges[i + 1].face].across[edges[i + 1].edge] = edges[i].face;
            ++i;
        }
    }

    int cornerIndex(std::int32_t f, std::uint32_t v) const {
        const Face& face = faces_[f];
        return face.corner[0] == v ? 0 : face.corner[1] == v ? 1 : 2;
    }

    bool collectHole(std::uint32_t v, Hole& hole) const {
        const std::int32_t first = vertexFace_[v];
        if (first == kNone) return false;
        // Back up clockwise to the first face after the rim, if v is on it.
        std::int32_t start = first;
        for (int steps = 0;; ++steps) {
            const std::int32_t before = faces_[start].across[cornerIndex(start, v)];
            if (before == kNone) break;
            start = before;
            if (start == first) break;
            if (steps == kMostCorners) return false;
        }
        std::int32_t f = start;
        do {
            if (hole.faceCount == kMostCorners - 1) return false;
            const Face& face = faces_[f];
            const int k = cornerIndex(f, v);
            hole.face[hole.faceCount++] = f;
            hole.cost +=
                brushCost(point(face.corner[0]), point(face.corner[1]), point(face.corner[2]));
            hole.corner[hole.size] = face.corner[next(k)];
            hole.beyond[hole.size++] = face.across[next(k)];
            f = face.across[previous(k)];
            if (f == kNone) {  // on the rim: close the polygon along it, through v
                hole.corner[hole.size] = face.corner[previous(k)];
                hole.beyond[hole.size++] = kNone;
                return turn(point(hole.corner[hole.size - 1]), point(hole.corner[0]), point(v)) ==
                       0;
            }
        } while (f != start);
        return true;
    }

    // The cheapest filling of the hole whose triangles all fit, by dynamic programming
    // over its corners; false when there is none.
    bool fill(const Hole& hole, Filling& filling) const {
        const int n = hole.size;
        LatticePoint q[kMostCorners];
        for (int i = 0; i < n; ++i) q[i] = point(hole.corner[i]);
        std::int64_t cost[kMostCorners][kMostCorners];
        std::uint64_t error[kMostCorners][kMostCorners];
        int split[kMostCorners][kMostCorners];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                cost[i][j] = (j == i + 1) ? 0 : kUnreachable;
                error[i][j] = 0;
                split[i][j] = -1;
            }
        }
        for (int length = 2; length < n; ++length) {
            for (int i = 0; i + length < n; ++i) {
                const int j = i + length;
                if (!(i == 0 && j == n - 1) && !isDiagonal(q, n, i, j)) continue;
                for (int k = i + 1; k < j; ++k) considerTriangle(q, i, k, j, cost, error, split);
            }
        }
        if (cost[0][n - 1] == kUnreachable) return false;
        filling.cost = cost[0][n - 1];
        filling.error = error[0][n - 1];
        filling.count = 0;
        collect(split, 0, n - 1, filling);
        return true;
    }

    void considerTriangle(const LatticePoint* q, int i, int k, int j,
                          std::int64_t (*cost)[kMostCorners], std::uint64_t (*error)[kMostCorners],
                          int (*split)[kMostCorners]) const {
        if (cost[i][k] == kUnreachable || cost[k][j] == kUnreachable) return;
        if (!usableAsBrush(q[i], q[k], q[j])) return;
        const std::int64_t total = cost[i][k] + cost[k][j] + brushCost(q[i], q[k], q[j]);
        if (total > cost[i][j]) return;
        std::uint64_t worst = 0;
        if (!fits(q[i], q[k], q[j], worst)) return;
        worst = std::max({worst, error[i][k], error[k][j]});
        if (total == cost[i][j] && worst >= error[i][j]) return;
        cost[i][j] = total;
        error[i][j] = worst;
        split[i][j] = k;
    }

    void collect(int (*split)[kMostCorners], int i, int j, Filling& filling) const {
        if (j - i < 2) return;
        const int k = split[i][j];
        filling.triangle[filling.count++] = {static_cast<std::uint8_t>(i),
                                             static_cast<std::uint8_t>(k),
                                             static_cast<std::uint8_t>(j)};
        collect(split, i, k, filling);
        collect(split, k, j, filling);
    }

    // Corners i and j can be joined inside the polygon: the segment crosses no edge,
    // passes through no corner and starts into the polygon's inside at corner i.
    static bool isDiagonal(const LatticePoint* q, int n, int i, int j) {
        for (int e = 0; e < n; ++e) {
            const int f = (e + 1) % n;
            if (e != i && e != j && strictlyBetween(q[i], q[j], q[e])) return false;
            if (e == i || e == j || f == i || f == j) continue;
            if (properlyCross(q[i], q[j], q[e], q[f])) return false;
        }
        // Inside the corner at i: between its outgoing edge to i + 1 and incoming from i - 1.
        const LatticePoint before = q[(i + n - 1) % n], at = q[i], after = q[(i + 1) % n];
        const bool convex = turn(before, at, after) > 0;
        const bool leftOfOut = turn(at, after, q[j]) > 0;
        const bool leftOfIn = turn(before, at, q[j]) > 0;
        return convex ? (leftOfOut && leftOfIn) : (leftOfOut || leftOfIn);
    }

    bool fits(LatticePoint a, LatticePoint b, LatticePoint c, std::uint64_t& worst) const {
        const TriangleScan scan(grid_, a, b, c);
        const std::int64_t limit = bound_.scaledLimit(scan.twiceArea());
        std::int64_t largest = 0;
        const bool within = scan.forEachPoint([&](std::int32_t, std::int32_t, std::int64_t d) {
            const std::int64_t size = d < 0 ? -d : d;
            largest = std::max(largest, size);
            return size <= limit;
        });
        worst = scaledError(largest, scan.twiceArea());
        return within;
    }

    void consider(std::uint32_t v) {
        ++stamp_[v];
        Hole hole;
        Filling filling;
        if (!collectHole(v, hole) || !fill(hole, filling)) return;
        const std::int64_t benefit = hole.cost - filling.cost;
        if (benefit > 0) queue_.push({benefit, filling.error, v, stamp_[v]});
    }

    std::int32_t newFace(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Face face{{a, b, c}, {kNone, kNone, kNone}};
        if (!free_.empty()) {
            const std::int32_t f = free_.back();
            free_.pop_back();
            faces_[f] = face;
            return f;
        }
        faces_.push_back(face);
        return static_cast<std::int32_t>(faces_.size() - 1);
    }

    // Joins edge k of face f to `other` (kNone on the rim), both ways.
    void link(std::int32_t f, int k, std::int32_t other) {
        faces_[f].across[k] = other;
        if (other == kNone) return;
        const std::uint32_t from = faces_[f].corner[next(k)], to = faces_[f].corner[k];
        Face& beyond = faces_[other];
        for (int j = 0; j < 3; ++j) {
            if (beyond.corner[j] == from && beyond.corner[next(j)] == to) beyond.across[j] = f;
        }
    }

    void apply(std::uint32_t v, const Hole& hole, const Filling& filling) {
        for (int i = 0; i < hole.faceCount; ++i) {
            faces_[hole.face[i]].across[0] = kRetired;
            free_.push_back(hole.face[i]);
        }
        std::int32_t made[kMostCorners];
        for (int t = 0; t < filling.count; ++t) {
            const auto& c = filling.triangle[t];
            made[t] = newFace(hole.corner[c[0]], hole.corner[c[1]], hole.corner[c[2]]);
        }
        const int n = hole.size;
        for (int t = 0; t < filling.count; ++t) {
            const auto& c = filling.triangle[t];
            for (int k = 0; k < 3; ++k) {
                const int from = c[k], to = c[next(k)];
                vertexFace_[hole.corner[from]] = made[t];
                if (to == (from + 1) % n) {
                    link(made[t], k, hole.beyond[from]);
                } else {
                    for (int u = 0; u < t; ++u) {
                        const auto& d = filling.triangle[u];
                        for (int j = 0; j < 3; ++j) {
                            if (d[j] == to && d[next(j)] == from) link(made[t], k, made[u]);
                        }
                    }
                }
            }
        }
        vertexFace_[v] = kNone;
        ++stamp_[v];
    }

    static constexpr std::int32_t kRetired = -2;

    const HeightGrid& grid_;
    const ErrorBound& bound_;
    std::vector<Face> faces_;
    std::vector<std::int32_t> free_;
    std::vector<std::int32_t> vertexFace_;  // per grid vertex: a face it is a corner of
    std::vector<std::uint32_t> stamp_;      // per grid vertex: bumped whenever its hole changes
    std::priority_queue<Candidate> queue_;
};

}  // namespace

TriangleMesh decimateMesh(const HeightGrid& grid, const ErrorBound& bound,
                          const TriangleMesh& start) {
    return Decimator(grid, bound, start).run();
}

}  // namespace morvane::mesh
