#include "mesh/LinkedFaces.h"

#include <algorithm>

namespace morvane::mesh {
namespace {

int next(int k) {
    return k == 2 ? 0 : k + 1;
}
int previous(int k) {
    return k == 0 ? 2 : k - 1;
}

// Face edges by their ends, open addressing with linear probing; at most half full.
class WaitingEdges {
  public:
    struct Edge {
        std::int32_t face;
        int index;  // of the edge in the face
    };

    WaitingEdges() : slots_(kFirstSize) {}

    void add(std::uint32_t from, std::uint32_t to, Edge edge) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        put(key(from, to), edge);
        ++count_;
    }

    // Finds the edge from `from` to `to` and takes it out of the table.
    bool take(std::uint32_t from, std::uint32_t to, Edge& edge) {
        const std::uint64_t wanted = key(from, to);
        for (std::size_t s = home(wanted);; s = (s + 1) & mask()) {
            if (slots_[s].key == kEmpty) return false;
            if (slots_[s].key != wanted) continue;
            edge = slots_[s].edge;
            close(s);
            --count_;
            return true;
        }
    }

  private:
    static constexpr std::uint64_t kEmpty = UINT64_MAX;  // no edge runs from a vertex to itself
    static constexpr std::size_t kFirstSize = 1 << 12;

    struct Slot {
        std::uint64_t key = kEmpty;
        Edge edge{};
    };

    static std::uint64_t key(std::uint32_t from, std::uint32_t to) {
        return (std::uint64_t{from} << 32) | to;
    }
    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(std::uint64_t k) const {
        return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15u) >> 20) & mask();
    }

    void put(std::uint64_t k, Edge edge) {
        std::size_t s = home(k);
        while (slots_[s].key != kEmpty) s = (s + 1) & mask();
        slots_[s] = {k, edge};
    }

    // Empties slot s, moving back any later entry of the run that would no longer be found.
    void close(std::size_t s) {
        for (std::size_t next = (s + 1) & mask(); slots_[next].key != kEmpty;
             next = (next + 1) & mask()) {
            const std::size_t wanted = home(slots_[next].key);
            // next's entry may fill s when its home does not lie in (s, next].
            if (((next - wanted) & mask()) >= ((next - s) & mask())) {
                slots_[s] = slots_[next];
                s = next;
            }
        }
        slots_[s].key = kEmpty;
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.key != kEmpty) put(slot.key, slot.edge);
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace

LinkedFaces::LinkedFaces(const TriangleMesh& mesh) {
    grid_.cellsX = mesh.cellsX;
    grid_.cellsY = mesh.cellsY;
    vertexFace_.assign(std::size_t(grid_.columns()) * std::size_t(grid_.rows()), kNone);
    faces_.reserve(mesh.triangles.size());
    for (const GridTriangle& t : mesh.triangles) {
        faces_.push_back({{t.corner[0], t.corner[1], t.corner[2]}, {kNone, kNone, kNone}});
    }
    linkAll();
}

// Matches every face edge with its reverse; edges without one lie on the grid's rim. The
// faces are taken in the order given, each edge kept in a table until its reverse comes:
// meshers list neighbouring faces close together, so few edges wait at a time and the
// table stays small enough for the processor's cache.
void LinkedFaces::linkAll() {
    WaitingEdges waiting;
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        const auto f = static_cast<std::int32_t>(i);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = faces_[f].corner[k], to = faces_[f].corner[next(k)];
            vertexFace_[from] = f;
            WaitingEdges::Edge reverse;
            if (!waiting.take(to, from, reverse)) {
                waiting.add(from, to, {f, k});
                continue;
            }
            faces_[f].across[k] = reverse.face;
            faces_[reverse.face].across[reverse.index] = f;
        }
    }
}

int LinkedFaces::cornerIndex(std::int32_t f, std::uint32_t v) const {
    const Face& face = faces_[f];
    return face.corner[0] == v ? 0 : face.corner[1] == v ? 1 : 2;
}

bool LinkedFaces::ring(std::uint32_t v, Ring& ring) const {
    const std::int32_t first = vertexFace_[v];
    if (first == kNone) return false;
    // Back up clockwise to the first face after the rim, if v is on it.
    std::int32_t start = first;
    for (int steps = 0;; ++steps) {
        const std::int32_t before = faces_[start].across[cornerIndex(start, v)];
        if (before == kNone || before == first) break;
        if (steps == kMostHoleCorners) return false;
        start = before;
    }
    std::int32_t f = start;
    do {
        if (ring.faceCount == kMostHoleCorners - 1) return false;
        const Face& face = faces_[f];
        const int k = cornerIndex(f, v);
        ring.face[ring.faceCount++] = f;
        ring.corner[ring.size] = face.corner[next(k)];
        ring.beyond[ring.size++] = face.across[next(k)];
        f = face.across[previous(k)];
        if (f == kNone) {  // on the rim: close the polygon along it, through v
            ring.corner[ring.size] = face.corner[previous(k)];
            ring.beyond[ring.size++] = kNone;
            return turn(point(ring.corner[ring.size - 1]), point(ring.corner[0]), point(v)) == 0;
        }
    } while (f != start);
    return true;
}

std::int32_t LinkedFaces::reuseFace(std::vector<std::int32_t>& retired, std::uint32_t a,
                                    std::uint32_t b, std::uint32_t c) {
    const std::int32_t f = retired.back();
    retired.pop_back();
    faces_[f] = {{a, b, c}, {kNone, kNone, kNone}};
    return f;
}

// Joins edge k of face f to `other` (kNone on the rim), both ways.
void LinkedFaces::link(std::int32_t f, int k, std::int32_t other) {
    faces_[f].across[k] = other;
    if (other == kNone) return;
    const std::uint32_t from = faces_[f].corner[next(k)], to = faces_[f].corner[k];
    Face& beyond = faces_[other];
    for (int j = 0; j < 3; ++j) {
        if (beyond.corner[j] == from && beyond.corner[next(j)] == to) beyond.across[j] = f;
    }
}

void LinkedFaces::fill(std::uint32_t v, const Ring& ring, const Filling& filling,
                       std::vector<std::int32_t>& retired) {
    for (int i = 0; i < ring.faceCount; ++i) {
        faces_[ring.face[i]].across[0] = kRetired;
        retired.push_back(ring.face[i]);
    }
    std::int32_t made[kMostHoleCorners];
    for (int t = 0; t < filling.count; ++t) {
        const auto& c = filling.triangle[t];
        made[t] = reuseFace(retired, ring.corner[c[0]], ring.corner[c[1]], ring.corner[c[2]]);
    }
    for (int t = 0; t < filling.count; ++t) {
        const auto& c = filling.triangle[t];
        for (int k = 0; k < 3; ++k) {
            const int from = c[k], to = c[next(k)];
            vertexFace_[ring.corner[from]] = made[t];
            if (to == (from + 1) % ring.size) {  // an edge of the hole: its outside stays
                link(made[t], k, ring.beyond[from]);
                continue;
            }
            for (int u = 0; u < t; ++u) {  // a chord: shared with an earlier triangle
                const auto& d = filling.triangle[u];
                for (int j = 0; j < 3; ++j) {
                    if (d[j] == to && d[next(j)] == from) link(made[t], k, made[u]);
                }
            }
        }
    }
    vertexFace_[v] = kNone;
}

TriangleMesh LinkedFaces::mesh() const {
    TriangleMesh mesh{grid_.cellsX, grid_.cellsY, {}};
    for (const Face& face : faces_) {
        if (face.across[0] != kRetired) {
            mesh.triangles.push_back({{face.corner[0], face.corner[1], face.corner[2]}});
        }
    }
    return mesh;
}

}  // namespace morvane::mesh
