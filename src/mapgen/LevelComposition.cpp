#include "mapgen/LevelComposition.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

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

TerrainExtent extentOf(const GenerationSettings& s, const HeightfieldImage& image,
                       const Shift64& shift) {
    TerrainExtent extent;
    const std::int64_t width = std::int64_t{s.fieldsX} * s.unitsX;
    const std::int64_t depth = -(std::int64_t{s.fieldsY} * s.unitsY);
    extent.minX = std::min<std::int64_t>(0, width) + shift.x;
    extent.maxX = std::max<std::int64_t>(0, width) + shift.x;
    extent.minY = std::min<std::int64_t>(0, depth) + shift.y;
    extent.maxY = std::max<std::int64_t>(0, depth) + shift.y;
    extent.lowestBottom = std::numeric_limits<std::int64_t>::max();
    extent.highestTop = std::numeric_limits<std::int64_t>::min();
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

// The highest terrain top among the vertices within `reach` map units of vertex
// (i, j) along each axis: the surface between vertices lies below the highest corner
// of its cell, so this bounds it over a footprint of that half-width.
std::int64_t highestTopNear(const GenerationSettings& s, const HeightfieldImage& image,
                            std::int64_t shiftZ, std::int32_t i, std::int32_t j,
                            std::int64_t reach) {
    const auto cellsWithin = [reach](std::int32_t units, std::int32_t count) {
        const std::int64_t size = units < 0 ? -std::int64_t{units} : units;
        return size == 0 ? count : narrow(std::min<std::int64_t>(count, (reach + size - 1) / size));
    };
    const std::int32_t ci = cellsWithin(s.unitsX, s.fieldsX);
    const std::int32_t cj = cellsWithin(s.unitsY, s.fieldsY);
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    for (std::int32_t y = std::max(0, j - cj); y <= std::min(s.fieldsY, j + cj); ++y) {
        for (std::int32_t x = std::max(0, i - ci); x <= std::min(s.fieldsX, i + ci); ++x) {
            highest = std::max<std::int64_t>(highest, vertexHeight(image, s, x, y));
        }
    }
    return highest + shiftZ;
}

// The player's box is 32 x 32 x 56 with its origin 24 units above its feet.
constexpr std::int64_t kPlayerHalfWidth = 16;
constexpr std::int64_t kPlayerFeetBelowOrigin = 24;

std::vector<PointEntity> playerStarts(const GenerationSettings& s, const HeightfieldImage& image,
                                      const Shift64& shift) {
    const std::int32_t i = s.fieldsX / 2;
    const std::int32_t j = s.fieldsY / 2;
    const std::int64_t ground = highestTopNear(s, image, shift.z, i, j, kPlayerHalfWidth);
    MapVector origin{narrow(std::int64_t{i} * s.unitsX + shift.x),
                     narrow(-(std::int64_t{j} * s.unitsY) + shift.y),
                     narrow(ground + kPlayerFeetBelowOrigin + 1)};
    // The compiler takes an entity at the origin for one without a position.
    if (origin.x == 0 && origin.y == 0 && origin.z == 0) origin.z = 1;
    return {{"info_player_start", origin, {}}, {"info_player_deathmatch", origin, {}}};
}

// Point lights over the terrain, one per square of at most kLightSpacing units, each
// kLightHeight above the highest terrain under its square.
constexpr std::int64_t kLightSpacing = 320;
constexpr std::int64_t kLightHeight = 128;
constexpr const char* kLightValue = "300";
constexpr std::int64_t kMaxLightsAlong = 2 * 4096 / kLightSpacing + 1;

std::vector<PointEntity> lights(const GenerationSettings& s, const HeightfieldImage& image,
                                const Shift64& shift, std::int64_t ceiling) {
    // A level the compiler takes spans at most its world's width; lights for a larger
    // one (warned of, never compiled) are spread out rather than multiplied.
    const auto countAlong = [](std::int32_t units, std::int32_t cells) {
        const std::int64_t size = std::abs(std::int64_t{units}) * cells;
        const std::int64_t count =
            std::max<std::int64_t>(1, (size + kLightSpacing - 1) / kLightSpacing);
        return std::min(count, kMaxLightsAlong);
    };
    const std::int64_t columns = countAlong(s.unitsX, s.fieldsX);
    const std::int64_t rows = countAlong(s.unitsY, s.fieldsY);
    std::vector<PointEntity> result;
    for (std::int64_t r = 0; r < rows; ++r) {
        for (std::int64_t c = 0; c < columns; ++c) {
            // The square's middle, as a grid position rounded to a vertex.
            const auto i = narrow((2 * c + 1) * s.fieldsX / (2 * columns));
            const auto j = narrow((2 * r + 1) * s.fieldsY / (2 * rows));
            const std::int64_t reach = kLightSpacing / 2;
            const std::int64_t top = highestTopNear(s, image, shift.z, i, j, reach);
            const std::int64_t z = std::min(top + kLightHeight, ceiling - 8);
            result.push_back({"light",
                              {narrow(std::int64_t{i} * s.unitsX + shift.x),
                               narrow(-(std::int64_t{j} * s.unitsY) + shift.y), narrow(z)},
                              {{"light", kLightValue}}});
        }
    }
    return result;
}

}  // namespace

TerrainExtent terrainExtent(const GenerationSettings& settings, const HeightfieldImage& image,
                            const LevelOptions& options) {
    return extentOf(settings, image, terrainShift(settings, options));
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

LevelComposition composeLevel(const GenerationSettings& settings, const HeightfieldImage& image,
                              const LevelOptions& options, const TerrainExtent& terrain) {
    LevelComposition level;
    level.terrain = terrain;
    const Shift64 shift = terrainShift(settings, options);
    level.shift = {narrow(shift.x), narrow(shift.y), narrow(shift.z)};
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
    for (PointEntity& light : lights(settings, image, shift, planes.ceiling)) {
        level.entities.push_back(std::move(light));
    }
    return level;
}

}  // namespace morvane
