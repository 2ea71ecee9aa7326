// The terrain as the mesh code sees it: the heights of the (cellsX + 1) x (cellsY + 1)
// grid vertices, row by row, and the triangles a mesher lays over them. A triangle names
// its corners by vertex index, so every coordinate a writer forms stays an integer.
#pragma once

#include <cstdint>
#include <vector>

namespace morvane::mesh {

// Heights must lie within +-2^27 and cellsX * cellsY must not pass 2^30 (what the
// settings' range check allows), so that every product the meshers form fits in 64 bits.
struct HeightGrid {
    std::int32_t cellsX = 0;
    std::int32_t cellsY = 0;
    std::vector<std::int32_t> heights;  // vertex (x, y) at y * (cellsX + 1) + x

    std::int32_t columns() const { return cellsX + 1; }
    std::int32_t rows() const { return cellsY + 1; }
    std::uint32_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(columns()) +
               static_cast<std::uint32_t>(x);
    }
    std::int32_t x(std::uint32_t vertex) const {
        return static_cast<std::int32_t>(vertex % columns());
    }
    std::int32_t y(std::uint32_t vertex) const {
        return static_cast<std::int32_t>(vertex / columns());
    }
    std::int32_t height(std::int32_t x, std::int32_t y) const { return heights[index(x, y)]; }
};

// Corners in positive turn in (column, row) coordinates: (b - a) x (c - a) > 0. That is
// the turn of the map writer's cell prisms, whose plane lines can be kept as they are.
struct GridTriangle {
    std::uint32_t corner[3];
};

struct TriangleMesh {
    std::int32_t cellsX = 0;
    std::int32_t cellsY = 0;
    std::vector<GridTriangle> triangles;
};

// An edge between two grid vertices, first < second.
struct MeshEdge {
    std::uint32_t first;
    std::uint32_t second;
};

// Every edge of the mesh once, sorted: what a preview draws.
std::vector<MeshEdge> meshEdges(const TriangleMesh& mesh);

// The two triangles per cell of the full-resolution map, in the writer's order.
TriangleMesh fullGridMesh(std::int32_t cellsX, std::int32_t cellsY);

}  // namespace morvane::mesh
