// Where a level's point entities go on a terrain: the player starts standing on it, and
// point lights on a square lattice above it, spaced so that the compiler's light stage
// leaves at most 2% of the upward faces' lightmap samples dark.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "mapgen/CompilerLimits.h"

namespace morvane {

// A terrain brush's top face.
struct TopTriangle {
    std::array<MapVector, 3> points;
};

// A rectangle of the XY plane.
struct Area {
    double x0, y0, x1, y1;
};

// The terrain's top faces, looked up by area so that no caller has to hold them all.
class TerrainSurface {
  public:
    virtual ~TerrainSurface() = default;
    // Calls `visit` with every top face that may lie over `area` (more do no harm).
    virtual void forTopsOver(const Area& area,
                             const std::function<void(const TopTriangle&)>& visit) const = 0;
};

// A full grid of cells as the map writer splits them: the cell between columns c, c + 1
// and rows r, r + 1 has the tops (c, r + 1) (c, r) (c + 1, r) and (c, r + 1) (c + 1, r)
// (c + 1, r + 1). `vertexTop` gives the top point of a grid vertex.
class GridSurface : public TerrainSurface {
  public:
    using VertexTop = std::function<MapVector(std::int32_t column, std::int32_t row)>;
    GridSurface(std::int32_t columns, std::int32_t rows, VertexTop vertexTop);
    void forTopsOver(const Area& area,
                     const std::function<void(const TopTriangle&)>& visit) const override;

  private:
    std::int32_t columns_, rows_;
    VertexTop vertexTop_;
};

// The highest point of the top faces over the area, their surfaces between the vertices
// included; none when no face lies over it.
std::optional<double> highestTop(const TerrainSurface& surface, const Area& area);

// The player's box: 32 x 32 x 56 units, its origin 24 above its feet.
constexpr std::int32_t kPlayerHalfWidth = 16;
constexpr std::int32_t kPlayerFeetBelowOrigin = 24;
constexpr std::int32_t kPlayerHeight = 56;

// The origin for a player start at (x, y) whose box is clear of the terrain: its feet one
// unit above the highest top under it. Never 0 0 0, which the compiler skips when it
// looks for the inside of the level. None when no top face lies under the box.
std::optional<MapVector> playerStartAt(const TerrainSurface& surface, std::int32_t x,
                                       std::int32_t y);

// Lights at most `spacing` apart along X and Y, one in the middle of each cell of an even
// lattice over the area, `height` above the highest top in that cell, but not above
// `highestZ` (keep them under the ceiling).
struct LightRule {
    std::int32_t spacing = 192;
    std::int32_t height = 128;
    std::int32_t value = 1000;
};

struct PointLight {
    MapVector origin;
    std::int32_t value;
};

std::vector<PointLight> terrainLights(const TerrainSurface& surface, const Area& area,
                                      std::int32_t highestZ, const LightRule& rule = {});

}  // namespace morvane
