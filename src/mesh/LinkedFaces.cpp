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
// edges are filed under their lower vertex by counting, then each vertex's few are sorted
// by their other end: linear in the faces, where sorting them all was not.
void LinkedFaces::linkAll() {
    struct HalfEdge {
        std::uint32_t other;  // the higher vertex
        std::int32_t face;
        int edge;
    };
    // Per vertex, the first of its edges once filed: counted, summed up to where the
    // vertex's edges end, then moved back by one for every edge filed.
    std::vector<std::size_t> start(vertexFace_.size(), 0);
    for (std::size_t f = 0; f < faces_.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = faces_[f].corner[k], to = faces_[f].corner[next(k)];
            ++start[std::min(from, to)];
            vertexFace_[from] = static_cast<std::int32_t>(f);
        }
    }
    std::size_t total = 0;
    for (std::size_t& s : start) s = total += s;
    std::vector<HalfEdge> edges(total);
    for (std::size_t f = 0; f < faces_.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = faces_[f].corner[k], to = faces_[f].corner[next(k)];
            edges[--start[std::min(from, to)]] = {std::max(from, to), static_cast<std::int32_t>(f),
                                                  k};
        }
    }
    for (std::size_t v = 0; v < start.size(); ++v) {
        HalfEdge* const first = edges.data() + start[v];
        HalfEdge* const last = edges.data() + (v + 1 < start.size() ? start[v + 1] : total);
        if (last - first < 2) continue;
        std::sort(first, last,
                  [](const HalfEdge& a, const HalfEdge& b) { return a.other < b.other; });
        for (HalfEdge* e = first; e + 1 < last; ++e) {
            if (e->other != e[1].other) continue;
            faces_[e->face].across[e->edge] = e[1].face;
            faces_[e[1].face].across[e[1].edge] = e->face;
            ++e;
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
