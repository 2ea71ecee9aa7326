#include "mesh/HeightGrid.h"

#include <algorithm>

namespace morvane::mesh {

std::vector<MeshEdge> meshEdges(const TriangleMesh& mesh) {
    std::vector<MeshEdge> edges;
    edges.reserve(mesh.triangles.size() * 3);
    for (const GridTriangle& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.corner[k];
            const std::uint32_t b = t.corner[(k + 1) % 3];
            edges.push_back({std::min(a, b), std::max(a, b)});
        }
    }
    const auto less = [](const MeshEdge& l, const MeshEdge& r) {
        return l.first != r.first ? l.first < r.first : l.second < r.second;
    };
    const auto same = [](const MeshEdge& l, const MeshEdge& r) {
        return l.first == r.first && l.second == r.second;
    };
    std::sort(edges.begin(), edges.end(), less);
    edges.erase(std::unique(edges.begin(), edges.end(), same), edges.end());
    return edges;
}

TriangleMesh fullGridMesh(std::int32_t cellsX, std::int32_t cellsY) {
    HeightGrid shape;
    shape.cellsX = cellsX;
    shape.cellsY = cellsY;
    TriangleMesh mesh{cellsX, cellsY, {}};
    mesh.triangles.reserve(2 * static_cast<std::size_t>(cellsX) * static_cast<std::size_t>(cellsY));
    for (std::int32_t r = 0; r < cellsY; ++r) {
        for (std::int32_t c = 0; c < cellsX; ++c) {
            mesh.triangles.push_back(
                {{shape.index(c, r + 1), shape.index(c, r), shape.index(c + 1, r)}});
            mesh.triangles.push_back(
                {{shape.index(c, r + 1), shape.index(c + 1, r), shape.index(c + 1, r + 1)}});
        }
    }
    return mesh;
}

}  // namespace morvane::mesh
