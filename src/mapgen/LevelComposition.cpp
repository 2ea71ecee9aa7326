#include "mapgen/LevelComposition.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "mapgen/LevelEntities.h"
#include "model/VertexHeight.h"
#include "model/VertexRowHeights.h"

namespace morvane {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

struct Shift64 {
    std::int64_t x, y, z;
};

// The grid spans X from 0 to fieldsX * unitsX and Y from 0 down to -(fieldsY * unitsY);
// centring moves its middle onto the origin, truncated to whole units.
Shift64 terrainShift(const GenerationSettings& s, const LevelOptions& options) {
    Shift64 shift{options.offsetX, options.offsetY, options.offsetZ};
    if (options.center) {
        shift.x -= std::int64_t{s.fieldsX} * s.unitsX / 2;
        shift.y += std::int64_t{s.fieldsY} * s.unitsY / 2;
    }
    return shift;
}

bool fits(std::int64_t value) {
    return value >= kInt32Min && value <= kInt32Max;
}

std::int32_t narrow(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

// The lattice of light cells along one axis: runs of whole grid cells, each at most
// the rule's spacing wide where the cells allow it. A level the compiler takes is at
// most its world wide; a wider one (warned of, never compiled) gets its lights spread
// out rather than multiplied.
constexpr std::int64_t kMaxLightsAlong = 2 * 4096 / LightRule{}.spacing + 1;

std::vector<std::int32_t> latticeBounds(std::int32_t cells, std::int32_t units) {
    const std::int64_t size = units < 0 ? -std::int64_t{units} : units;
    const std::int64_t perLight =
        size == 0 ? cells : std::max<std::int64_t>(1, LightRule{}.spacing / size);
    const std::int64_t count =
        std::min(kMaxLightsAlong, std::max<std::int64_t>(1, (cells + perLight - 1) / perLight));
    std::vector<std::int32_t> bounds;
    for (std::int64_t k = 0; k <= count; ++k) bounds.push_back(narrow(k * cells / count));
    return bounds;
}

// The lattice cells whose vertex runs [bounds[k], bounds[k + 1]] hold vertex i.
std::pair<std::size_t, std::size_t> cellsHolding(const std::vector<std::int32_t>& bounds,
                                                 std::int32_t i) {
    const auto above = std::upper_bound(bounds.begin(), bounds.end(), i);
    const std::size_t last = std::min<std::size_t>(above - bounds.begin(), bounds.size() - 1) - 1;
    const std::size_t first = (last > 0 && bounds[last] == i) ? last - 1 : last;
    return {first, last};
}

// The lattice cells of each vertex column, looked up once per column.
std::vector<std::pair<std::size_t, std::size_t>> cellsOfColumns(
    const std::vector<std::int32_t>& columns, std::int32_t fieldsX) {
    std::vector<std::pair<std::size_t, std::size_t>> cells;
    for (std::int32_t i = 0; i <= fieldsX; ++i) cells.push_back(cellsHolding(columns, i));
    return cells;
}

TerrainExtent extentOf(const GenerationSettings& s, const HeightfieldImage& image,
                       const Shift64& shift, bool withLights) {
    TerrainExtent extent;
    const std::int64_t width = std::int64_t{s.fieldsX} * s.unitsX;
    const std::int64_t depth = -(std::int64_t{s.fieldsY} * s.unitsY);
    extent.minX = std::min<std::int64_t>(0, width) + shift.x;
    extent.maxX = std::max<std::int64_t>(0, width) + shift.x;
    extent.minY = std::min<std::int64_t>(0, depth) + shift.y;
    extent.maxY = std::max<std::int64_t>(0, depth) + shift.y;
    extent.lowestBottom = std::numeric_limits<std::int64_t>::max();
    extent.highestTop = std::numeric_limits<std::int64_t>::min();
    LightGround& ground = extent.lightGround;
    std::vector<std::pair<std::size_t, std::size_t>> columnCells;
    if (withLights) {
        ground.columns = latticeBounds(s.fieldsX, s.unitsX);
        ground.rows = latticeBounds(s.fieldsY, s.unitsY);
        ground.highest.assign((ground.columns.size() - 1) * (ground.rows.size() - 1),
                              std::numeric_limits<std::int64_t>::min());
        columnCells = cellsOfColumns(ground.columns, s.fieldsX);
    }
    const std::size_t latticeWidth = ground.columns.empty() ? 0 : ground.columns.size() - 1;
    VertexRowHeights rows(image, s);
    std::vector<std::int32_t> heights;
    for (std::int32_t j = 0; j <= s.fieldsY; ++j) {
        rows.row(j, 0, s.fieldsX + 1, heights);
        for (const std::int32_t height : heights) {
            const std::int64_t top = std::int64_t{height} + shift.z;
            const std::int64_t bottom = top - s.unitsZ;
            // A negative thickness puts the bottom above the top; the hull holds both.
            extent.lowestBottom = std::min({extent.lowestBottom, top, bottom});
            extent.highestTop = std::max({extent.highestTop, top, bottom});
        }
        if (!withLights) continue;
        const auto [r0, r1] = cellsHolding(ground.rows, j);
        for (std::int32_t i = 0; i <= s.fieldsX; ++i) {
            const auto [c0, c1] = columnCells[std::size_t(i)];
            for (std::size_t r = r0; r <= r1; ++r) {
                for (std::size_t c = c0; c <= c1; ++c) {
                    std::int64_t& highest = ground.highest[r * latticeWidth + c];
                    highest = std::max<std::int64_t>(highest, heights[std::size_t(i)]);
                }
            }
        }
    }
    return extent;
}

// Where the hull's faces lie: walls against the grid's edges, the floor's top at the
// lowest brush bottom, the ceiling `headroom` above the highest top.
struct HullPlanes {
    std::int64_t west, east, south, north, floor, ceiling;
};

HullPlanes hullPlanes(const TerrainExtent& extent, std::int32_t headroom) {
    return {extent.minX, extent.maxX,         extent.minY,
            extent.maxY, extent.lowestBottom, extent.highestTop + headroom};
}

// Six boxes that close the terrain in: floor and ceiling over the whole footprint with
// the walls' thickness, and the four walls standing on the floor up to the ceiling.
std::vector<BoxBrush> hullBoxes(const HullPlanes& p) {
    const std::int64_t t = kHullThickness;
    const auto box = [](std::int64_t x0, std::int64_t y0, std::int64_t z0, std::int64_t x1,
                        std::int64_t y1, std::int64_t z1) {
        return BoxBrush{{narrow(x0), narrow(y0), narrow(z0)}, {narrow(x1), narrow(y1), narrow(z1)}};
    };
    return {
        box(p.west - t, p.south - t, p.floor - t, p.east + t, p.north + t, p.floor),
        box(p.west - t, p.south - t, p.ceiling, p.east + t, p.north + t, p.ceiling + t),
        box(p.west - t, p.south - t, p.floor, p.west, p.north + t, p.ceiling),
        box(p.east, p.south - t, p.floor, p.east + t, p.north + t, p.ceiling),
        box(p.west, p.south - t, p.floor, p.east, p.south, p.ceiling),
        box(p.west, p.north, p.floor, p.east, p.north + t, p.ceiling),
    };
}

// The grid vertex (column, row) where the writer puts it, its top at its height.
MapVector vertexTop(const GenerationSettings& s, const HeightfieldImage& image,
                    const Shift64& shift, std::int32_t column, std::int32_t row) {
    return {narrow(std::int64_t{column} * s.unitsX + shift.x),
            narrow(-(std::int64_t{row} * s.unitsY) + shift.y),
            narrow(std::int64_t{vertexHeight(image, s, column, row)} + shift.z)};
}

// Both starts stand over the grid's middle vertex.
std::vector<PointEntity> playerStarts(const GenerationSettings& s, const HeightfieldImage& image,
                                      const Shift64& shift) {
    const GridSurface surface(s.fieldsX, s.fieldsY, [&](std::int32_t column, std::int32_t row) {
        return vertexTop(s, image, shift, column, row);
    });
    const MapVector middle = vertexTop(s, image, shift, s.fieldsX / 2, s.fieldsY / 2);
    const MapVector origin = playerStartAt(surface, middle.x, middle.y).value_or(middle);
    return {{"info_player_start", origin, {}}, {"info_player_deathmatch", origin, {}}};
}

// One light over each lattice cell, the rule's height above the highest vertex of the
// grid cells it covers (which no top face between them exceeds), under the ceiling.
std::vector<PointEntity> lights(const GenerationSettings& s, const LightGround& ground,
                                const Shift64& shift, std::int64_t highestZ) {
    const std::vector<std::int32_t>& columns = ground.columns;
    const std::vector<std::int32_t>& rows = ground.rows;
    const std::size_t width = columns.size() - 1;
    const LightRule rule;
    std::vector<PointEntity> result;
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        for (std::size_t c = 0; c < width; ++c) {
            const std::int64_t x = (std::int64_t{columns[c]} + columns[c + 1]) * s.unitsX / 2;
            const std::int64_t y = -((std::int64_t{rows[r]} + rows[r + 1]) * s.unitsY / 2);
            const std::int64_t z =
                std::min(ground.highest[r * width + c] + shift.z + rule.height, highestZ);
            result.push_back({"light",
                              {narrow(x + shift.x), narrow(y + shift.y), narrow(z)},
                              {{"light", std::to_string(rule.value)}}});
        }
    }
    return result;
}

}  // namespace

TerrainExtent terrainExtent(const GenerationSettings& settings, const HeightfieldImage& image,
                            const LevelOptions& options) {
    return extentOf(settings, image, terrainShift(settings, options), options.seal);
}

std::string compositionRangeProblem(const TerrainExtent& e, const LevelOptions& options) {
    const auto problem = [](const char* what) {
        return std::string("Settings out of range.\n\n") + what +
               " would leave the 32-bit range of map values.";
    };
    const std::int64_t margin = options.seal ? kHullThickness : 0;
    const std::int64_t headroom = options.seal ? std::int64_t{options.headroom} + margin : 0;
    if (!fits(e.minX - margin) || !fits(e.maxX + margin) || !fits(e.minY - margin) ||
        !fits(e.maxY + margin) || !fits(e.lowestBottom - margin) ||
        !fits(e.highestTop + headroom)) {
        return problem("The shifted terrain or its hull");
    }
    return {};
}

std::int64_t terrainBrushCount(const GenerationSettings& s, const LevelComposition& level) {
    if (level.simplified) return static_cast<std::int64_t>(level.simplified->mesh.triangles.size());
    return s.fieldsX > 0 && s.fieldsY > 0 ? 2 * std::int64_t{s.fieldsX} * s.fieldsY : 0;
}

LevelComposition composeLevel(const GenerationSettings& settings, const HeightfieldImage& image,
                              const LevelOptions& options, const TerrainExtent& terrain) {
    LevelComposition level;
    level.terrain = terrain;
    const Shift64 shift = terrainShift(settings, options);
    level.shift = {narrow(shift.x), narrow(shift.y), narrow(shift.z)};
    level.centred = options.center;
    if (options.detail) level.terrainSurface = kDetailSurface;
    if (!options.seal) return level;

    const bool sky = options.hullTexture.empty();
    level.hullTexture = sky ? kSkyTexture : options.hullTexture;
    if (sky) {
        level.hullSurface = kSkySurface;
        level.worldKeys.push_back({"sky", kSkyName});
    }
    const HullPlanes planes = hullPlanes(terrain, options.headroom);
    level.hull = hullBoxes(planes);
    level.entities = playerStarts(settings, image, shift);
    // Lights keep clear of the ceiling, which the smallest headroom brings down close.
    for (PointEntity& light :
         lights(settings, terrain.lightGround, shift, planes.ceiling - kHullThickness)) {
        level.entities.push_back(std::move(light));
    }
    return level;
}

}  // namespace morvane
