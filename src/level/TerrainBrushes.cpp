#include "level/TerrainBrushes.h"

#include <algorithm>
#include <array>
#include <optional>

namespace morvane {
namespace {

// Rows of more cells are cut into spans of this many, so that the points kept stay
// small however wide the grid.
constexpr std::int32_t kSpanCells = 4096;
// A simplified terrain's prisms are handed on this many at a time.
constexpr std::size_t kMeshBatch = 1024;

std::int32_t narrow(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

// The map's X and Y of grid vertex (i, j): X grows with the column, Y falls with the row.
std::int32_t mapX(const GenerationSettings& s, const MapVector& shift, std::int64_t i) {
    return narrow(i * s.unitsX + shift.x);
}
std::int32_t mapY(const GenerationSettings& s, const MapVector& shift, std::int64_t j) {
    return narrow(-(j * s.unitsY) + shift.y);
}

// The points of the grid's vertex rows r and r + 1 over a span of cells, each row's tops
// then its bottoms, rows of even and odd index in the two halves: moving on by one row
// refills only one half.
class GridSpan {
  public:
    // `floor`: the shifted height of the bottoms, when they all lie on one.
    GridSpan(const Terrain& terrain, const MapVector& shift, std::optional<std::int32_t> floor,
             std::int32_t first, std::int32_t cells)
        : terrain_(terrain),
          shift_(shift),
          floor_(floor),
          first_(first),
          cells_(cells),
          rows_(terrain) {
        const std::size_t vertices = std::size_t(cells) + 1;
        points_.resize(4 * vertices);
        // Which half a corner's row is in alternates from one row of cells to the next:
        // the prisms of rows of even and of odd index, each found once.
        for (std::size_t parity = 0; parity < 2; ++parity) {
            for (std::int32_t c = 0; c < cells; ++c) {
                for (const auto& triangle : mesh::kCellTriangles) {
                    PrismCorners prism{};
                    for (std::size_t k = 0; k < 3; ++k) {
                        const std::size_t half = (parity + std::size_t(triangle[k].dy)) % 2;
                        const std::size_t column = std::size_t(c + triangle[k].dx);
                        prism.top[k] = std::uint32_t(half * 2 * vertices + column);
                        prism.bottom[k] = std::uint32_t(half * 2 * vertices + vertices + column);
                    }
                    prisms_[parity].push_back(prism);
                }
            }
        }
    }

    // Fills vertex row j into its half; returns the range of points it set.
    std::pair<std::size_t, std::size_t> fillRow(std::int32_t j) {
        const GenerationSettings& s = terrain_.settings();
        const std::size_t vertices = std::size_t(cells_) + 1;
        const std::size_t half = halfOf(j) * 2 * vertices;
        rows_.row(j, first_, cells_ + 1, heights_);
        const std::int32_t y = mapY(s, shift_, j);
        for (std::size_t k = 0; k < vertices; ++k) {
            const std::int32_t x = mapX(s, shift_, std::int64_t{first_} + std::int64_t(k));
            const std::int64_t z = std::int64_t{heights_[k]} + shift_.z;
            points_[half + k] = {x, y, narrow(z)};
            points_[half + vertices + k] = {x, y, floor_ ? *floor_ : narrow(z - s.unitsZ)};
        }
        return {half, half + 2 * vertices};
    }

    // The prisms of cell row r, their corners in the halves of rows r and r + 1.
    const std::vector<PrismCorners>& prismsOfRow(std::int32_t r) const {
        return prisms_[halfOf(r)];
    }

    const std::vector<MapVector>& points() const { return points_; }

  private:
    static std::size_t halfOf(std::int32_t j) { return std::size_t(j % 2); }

    const Terrain& terrain_;
    const MapVector shift_;
    const std::optional<std::int32_t> floor_;
    const std::int32_t first_, cells_;
    Terrain::Rows rows_;
    std::vector<std::int32_t> heights_;
    std::vector<MapVector> points_;
    std::vector<PrismCorners> prisms_[2];  // the span's prisms in order, by the row's parity
};

}  // namespace

TerrainBrushes::TerrainBrushes(const Terrain& terrain, const MapVector& shift, PrismBottoms bottoms)
    : terrain_(terrain),
      shift_(shift),
      bottoms_(terrain.simplified() ? PrismBottoms::Floor : bottoms) {}

std::int64_t TerrainBrushes::count() const {
    if (const SimplifiedMesh* simplified = terrain_.simplified()) {
        return static_cast<std::int64_t>(simplified->mesh.triangles.size());
    }
    return std::int64_t(mesh::kCellTriangles.size()) * terrain_.cellsX() * terrain_.cellsY();
}

bool TerrainBrushes::forEachBatch(const std::function<bool(const PrismBatch&)>& visit) const {
    return terrain_.simplified() ? forEachMeshBatch(visit) : forEachGridBatch(visit);
}

// Row by row of cells, each row span by span. When a row is one span, its front vertex
// row stays in place as the back vertex row of the next.
bool TerrainBrushes::forEachGridBatch(const std::function<bool(const PrismBatch&)>& visit) const {
    const std::int32_t cellsX = terrain_.cellsX();
    const std::int64_t perCell = std::int64_t(mesh::kCellTriangles.size());
    const bool oneSpan = cellsX <= kSpanCells;
    std::optional<std::int32_t> floor;
    if (bottoms_ == PrismBottoms::Floor) floor = narrow(terrain_.floorZ() + shift_.z);
    std::vector<GridSpan> spans;
    for (std::int32_t first = 0; first < cellsX; first += kSpanCells) {
        spans.emplace_back(terrain_, shift_, floor, first, std::min(kSpanCells, cellsX - first));
    }
    for (std::int32_t r = 0; r < terrain_.cellsY(); ++r) {
        for (std::size_t s = 0; s < spans.size(); ++s) {
            GridSpan& span = spans[s];
            std::pair<std::size_t, std::size_t> changed = span.fillRow(r + 1);
            if (r == 0 || !oneSpan) {
                const auto back = span.fillRow(r);
                changed = {std::min(changed.first, back.first),
                           std::max(changed.second, back.second)};
            }
            const std::int64_t firstCell = std::int64_t{r} * cellsX + std::int64_t(s) * kSpanCells;
            const PrismBatch batch{span.points(),       changed.first,       changed.second,
                                   span.prismsOfRow(r), perCell * firstCell, r};
            if (!visit(batch)) return false;
        }
    }
    return true;
}

bool TerrainBrushes::forEachMeshBatch(const std::function<bool(const PrismBatch&)>& visit) const {
    const SimplifiedMesh& simplified = *terrain_.simplified();
    const GenerationSettings& s = terrain_.settings();
    const std::vector<mesh::GridTriangle>& triangles = simplified.mesh.triangles;
    const std::uint32_t columns = std::uint32_t(s.fieldsX) + 1;
    const std::int32_t floor = narrow(terrain_.floorZ() + shift_.z);
    std::vector<MapVector> points;
    std::vector<PrismCorners> prisms;
    for (std::size_t first = 0; first < triangles.size(); first += kMeshBatch) {
        const std::size_t count = std::min(kMeshBatch, triangles.size() - first);
        points.resize(6 * count);
        prisms.resize(count);
        for (std::size_t t = 0; t < count; ++t) {
            for (std::uint32_t k = 0; k < 3; ++k) {
                const std::uint32_t v = triangles[first + t].corner[k];
                const std::int32_t i = std::int32_t(v % columns), j = std::int32_t(v / columns);
                const std::int32_t x = mapX(s, shift_, i), y = mapY(s, shift_, j);
                const std::int64_t z = std::int64_t{terrain_.height(i, j)} + shift_.z;
                const std::uint32_t top = std::uint32_t(6 * t) + k;
                points[top] = {x, y, narrow(z)};
                points[top + 3] = {x, y, floor};
                prisms[t].top[k] = top;
                prisms[t].bottom[k] = top + 3;
            }
        }
        const auto row = static_cast<std::int32_t>(std::int64_t(first) * s.fieldsY /
                                                   std::int64_t(triangles.size()));
        const PrismBatch batch{points, 0, points.size(), prisms, std::int64_t(first), row};
        if (!visit(batch)) return false;
    }
    return true;
}

}  // namespace morvane
