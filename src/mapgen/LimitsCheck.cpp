#include "mapgen/LimitsCheck.h"

#include <algorithm>

#include "model/VertexRowHeights.h"

namespace morvane {
namespace {

std::string text(std::int64_t value) {
    return std::to_string(value);
}

// With thousands grouped by commas, as counts are read.
std::string grouped(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return value < 0 ? "-" + digits : digits;
}

std::int64_t limitOf(CompilerLimit limit) {
    return compilerLimit(limit).value;
}

void widen(LevelBounds& b, const MapVector& v) {
    b.minX = std::min<std::int64_t>(b.minX, v.x);
    b.maxX = std::max<std::int64_t>(b.maxX, v.x);
    b.minY = std::min<std::int64_t>(b.minY, v.y);
    b.maxY = std::max<std::int64_t>(b.maxY, v.y);
    b.minZ = std::min<std::int64_t>(b.minZ, v.z);
    b.maxZ = std::max<std::int64_t>(b.maxZ, v.z);
}

// The brushes the compiler cannot build, and what it says of them.
void degenerateBrushWarnings(const GenerationSettings& s, std::vector<std::string>& warnings) {
    if (s.unitsZ == 0) {
        warnings.push_back(
            "--units-z 0 gives brushes without thickness; the compiler stops "
            "with \"FloatPlane: bad normal\". Give --units-z 1 or more.");
    } else if (s.unitsZ < 0) {
        warnings.push_back("--units-z " + text(s.unitsZ) +
                           " turns every brush inside out; the compiler drops them all (\"no "
                           "visible sides on brush\"). Give --units-z 1 or more.");
    }
    if (s.unitsX == 0 || s.unitsY == 0) {
        warnings.push_back(std::string(s.unitsX == 0 ? "--units-x" : "--units-y") +
                           " 0 gives brushes without width; the compiler stops with "
                           "\"FloatPlane: bad normal\". Give cells a size other than 0.");
    } else if ((s.unitsX < 0) != (s.unitsY < 0)) {
        warnings.push_back(std::string(s.unitsX < 0 ? "--units-x" : "--units-y") +
                           " alone negative mirrors the grid and turns every brush inside out; "
                           "the compiler drops them all (\"no visible sides on brush\"). Make "
                           "both --units-x and --units-y negative, or neither.");
    }
}

void boundsWarning(const LevelBounds& b, const LevelComposition& level,
                   std::vector<std::string>& warnings) {
    const bool withHull = !level.hull.empty();
    const auto inside = [](std::int64_t low, std::int64_t high) {
        const std::int64_t world = limitOf(CompilerLimit::Coordinates);
        return low > -world && high < world;
    };
    if (inside(b.minX, b.maxX) && inside(b.minY, b.maxY) && inside(b.minZ, b.maxZ)) return;
    const std::int64_t kWorldLimit = limitOf(CompilerLimit::Coordinates);
    warnings.push_back("the level spans X " + text(b.minX) + ".." + text(b.maxX) + ", Y " +
                       text(b.minY) + ".." + text(b.maxY) + ", Z " + text(b.minZ) + ".." +
                       text(b.maxZ) + (withHull ? " (hull included)" : "") +
                       ", but the compiler's world ends at " + text(kWorldLimit) +
                       " units from the origin on each axis (" + text(kWorldLimit) +
                       " itself is out). Use " + (level.centred ? "" : "--center, ") +
                       "fewer cells or smaller units.");
}

void textureWarning(const char* option, const std::string& texture,
                    std::vector<std::string>& warnings) {
    const std::int64_t longest = limitOf(CompilerLimit::TextureName);
    if (std::int64_t(texture.size()) <= longest) return;
    warnings.push_back(std::string(option) + " \"" + texture + "\" has " + text(texture.size()) +
                       " characters; the compiler keeps at most " + text(longest) +
                       ". Use a shorter name.");
}

}  // namespace

LevelBounds levelBounds(const TerrainExtent& terrain, const LevelComposition& level) {
    LevelBounds b{terrain.minX, terrain.maxX,         terrain.minY,
                  terrain.maxY, terrain.lowestBottom, terrain.highestTop};
    for (const BoxBrush& box : level.hull) {
        widen(b, box.min);
        widen(b, box.max);
    }
    for (const PointEntity& entity : level.entities) widen(b, entity.origin);
    return b;
}

std::vector<std::string> geometryWarnings(const GenerationSettings& settings,
                                          const LevelBounds& bounds, const std::string& texture,
                                          const LevelComposition& level) {
    std::vector<std::string> warnings;
    degenerateBrushWarnings(settings, warnings);
    boundsWarning(bounds, level, warnings);
    textureWarning("--texture", texture, warnings);
    if (!level.hull.empty()) textureWarning("--hull-texture", level.hullTexture, warnings);
    return warnings;
}

namespace {

PlaneLine planeOf(const MapVector& a, const MapVector& b, const MapVector& c) {
    return PlaneLine{{a, b, c}};
}

void addPrism(CompilerLimitsCounter& counter, const MapVector (&corners)[6]) {
    PlaneLine lines[5];
    for (int k = 0; k < 5; ++k) {
        const int* p = kPrismPlaneCorners[k];
        lines[k] = planeOf(corners[p[0]], corners[p[1]], corners[p[2]]);
    }
    counter.addBrush(lines, 5);
}

// The grid's prisms in the writer's order, until the counter has seen enough; returns
// how many were handed over.
std::int64_t addGrid(CompilerLimitsCounter& counter, const GenerationSettings& s,
                     const HeightfieldImage& image, const MapVector& shift) {
    VertexRowHeights heights(image, s);
    std::vector<std::int32_t> back, front;
    const auto vertex = [&](std::int32_t i, std::int32_t j, const std::vector<std::int32_t>& row,
                            std::int64_t depth) {
        return MapVector{
            static_cast<std::int32_t>(std::int64_t{i} * s.unitsX + shift.x),
            static_cast<std::int32_t>(-(std::int64_t{j} * s.unitsY) + shift.y),
            static_cast<std::int32_t>(std::int64_t{row[std::size_t(i)]} + shift.z - depth)};
    };
    std::int64_t added = 0;
    heights.row(0, 0, s.fieldsX + 1, front);
    for (std::int32_t r = 0; r < s.fieldsY && counter.wantsLines(); ++r) {
        std::swap(back, front);
        heights.row(r + 1, 0, s.fieldsX + 1, front);
        for (std::int32_t c = 0; c < s.fieldsX && counter.wantsLines(); ++c) {
            const MapVector corners[4][2] = {
                {vertex(c, r + 1, front, 0), vertex(c, r + 1, front, s.unitsZ)},
                {vertex(c, r, back, 0), vertex(c, r, back, s.unitsZ)},
                {vertex(c + 1, r, back, 0), vertex(c + 1, r, back, s.unitsZ)},
                {vertex(c + 1, r + 1, front, 0), vertex(c + 1, r + 1, front, s.unitsZ)}};
            // The cell's two prisms, their tops as the writer takes them.
            const MapVector first[6] = {corners[0][0], corners[1][0], corners[2][0],
                                        corners[0][1], corners[1][1], corners[2][1]};
            const MapVector second[6] = {corners[0][0], corners[2][0], corners[3][0],
                                         corners[0][1], corners[2][1], corners[3][1]};
            addPrism(counter, first);
            addPrism(counter, second);
            added += 2;
        }
    }
    return added;
}

// The simplified terrain's prisms in the writer's order, their bottoms on the floor.
std::int64_t addSimplified(CompilerLimitsCounter& counter, const GenerationSettings& s,
                           const SimplifiedTerrain& terrain, const MapVector& shift) {
    const mesh::HeightGrid& grid = terrain.grid;
    const auto floor = static_cast<std::int32_t>(terrain.floorZ + shift.z);
    std::int64_t added = 0;
    for (const mesh::GridTriangle& triangle : terrain.mesh.triangles) {
        if (!counter.wantsLines()) break;
        MapVector corners[6];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = triangle.corner[k];
            const auto x = static_cast<std::int32_t>(std::int64_t{grid.x(v)} * s.unitsX + shift.x);
            const auto y =
                static_cast<std::int32_t>(-(std::int64_t{grid.y(v)} * s.unitsY) + shift.y);
            corners[k] = {x, y, static_cast<std::int32_t>(std::int64_t{grid.heights[v]} + shift.z)};
            corners[k + 3] = {x, y, floor};
        }
        addPrism(counter, corners);
        ++added;
    }
    return added;
}

std::string countText(const LimitCount& count) {
    switch (count.known) {
        case LimitCount::Known::Estimated:
            return "about " + grouped((count.value + 50) / 100 * 100);
        case LimitCount::Known::MoreThan:
            return "more than " + grouped(count.value);
        case LimitCount::Known::NotCounted:
            return "not counted (too many brushes)";
    }
    return {};
}

}  // namespace

LimitsEstimate countLevel(const GenerationSettings& settings, const HeightfieldImage& image,
                          const LevelComposition& level) {
    const bool hasCells = settings.fieldsX > 0 && settings.fieldsY > 0;
    const std::int64_t terrainBrushes = terrainBrushCount(settings, level);
    const std::int64_t total = terrainBrushes + static_cast<std::int64_t>(level.hull.size());
    CompilerLimitsCounter counter(total);
    std::int64_t added = 0;
    if (level.simplified) {
        added = addSimplified(counter, settings, *level.simplified, level.shift);
    } else if (hasCells) {
        added = addGrid(counter, settings, image, level.shift);
    }
    counter.addBrushes(terrainBrushes - added);
    for (const BoxBrush& box : level.hull) {
        if (!counter.wantsLines()) {
            counter.addBrushes(1);
            continue;
        }
        PlaneLine lines[6];
        const auto planes = boxPlanePoints(box);
        for (int k = 0; k < 6; ++k) lines[k] = planeOf(planes[k][0], planes[k][1], planes[k][2]);
        counter.addBrush(lines, 6);
    }
    return counter.estimate();
}

std::vector<std::string> countWarnings(const LimitsEstimate& estimate) {
    std::vector<std::string> warnings;
    for (const LimitBreach& breach : brokenLimits(estimate)) {
        const CompilerLimitEntry& limit = compilerLimit(breach.limit);
        const bool brushes = breach.limit == CompilerLimit::Brushes;
        if (!brushes && breach.limit != CompilerLimit::BrushSides &&
            breach.limit != CompilerLimit::Planes) {
            continue;  // bounds and names are warned of with their own numbers
        }
        warnings.push_back(std::string(limit.name) + ": the level holds " +
                           (breach.moreThan ? "more than "
                            : brushes       ? ""
                                            : "about ") +
                           grouped(breach.found) + ", the compiler takes at most " +
                           grouped(limit.value) + " (" + limit.source + "). Use fewer cells" +
                           (brushes ? "" : ", or flatter terrain") + ".");
    }
    return warnings;
}

std::string limitsBudget(const LimitsEstimate& estimate, const LevelBounds& b, bool withHull) {
    return "brushes " + grouped(estimate.brushes) + " of " +
           grouped(limitOf(CompilerLimit::Brushes)) + "; brush sides " +
           countText(estimate.brushSides) + " of " + grouped(limitOf(CompilerLimit::BrushSides)) +
           "; planes " + countText(estimate.planes) + " of " +
           grouped(limitOf(CompilerLimit::Planes)) + "; X " + text(b.minX) + ".." + text(b.maxX) +
           ", Y " + text(b.minY) + ".." + text(b.maxY) + ", Z " + text(b.minZ) + ".." +
           text(b.maxZ) + " (" + (withHull ? "hull included; " : "") + "limit +-" +
           text(limitOf(CompilerLimit::Coordinates)) + ")";
}

}  // namespace morvane
