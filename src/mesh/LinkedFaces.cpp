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

// Matches every face edge with its reverse; edges without one lie on the grid's rim.
void LinkedFaces::linkAll() {
    struct HalfEdge {
        std::uint64_t key;
        std::int32_t face;
        int edge;
    };
    std::vector<HalfEdge> edges;
    edges.reserve(faces_.size() * 3);
    for (std::size_t f = 0; f < faces_.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = faces_[f].corner[k], to = faces_[f].corner[next(k)];
            const std::uint64_t key =
                (std::uint64_t{std::min(from, to)} << 32) | std::max(from, to);
            edges.push_back({key, static_cast<std::int32_t>(f), k});
            vertexFace_[from] = static_cast<std::int32_t>(f);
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

std::int32_t LinkedFaces::newFace(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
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
void LinkedFaces::link(std::int32_t f, int k, std::int32_t other) {
    faces_[f].across[k] = other;
    if (other == kNone) return;
    const std::uint32_t from = faces_[f].corner[next(k)], to = faces_[f].corner[k];
    Face& beyond = faces_[other];
    for (int j = 0; j < 3; ++j) {
        if (beyond.corner[j] == from && beyond.corner[next(j)] == to) beyond.across[j] = f;
    }
}

void LinkedFaces::fill(std::uint32_t v, const Ring& ring, const Filling& filling) {
    for (int i = 0; i < ring.faceCount; ++i) {
        faces_[ring.face[i]].across[0] = kRetired;
        free_.push_back(ring.face[i]);
    }
    std::int32_t made[kMostHoleCorners];
    for (int t = 0; t < filling.count; ++t) {
        const auto& c = filling.triangle[t];
        made[t] = newFace(ring.corner[c[0]], ring.corner[c[1]], ring.corner[c[2]]);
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
