#include "mapgen/LimitsCheck.h"

#include <algorithm>

namespace morvane {
namespace {

std::string text(std::int64_t value) {
    return std::to_string(value);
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

void boundsWarning(const LevelBounds& b, bool withHull, std::vector<std::string>& warnings) {
    const auto inside = [](std::int64_t low, std::int64_t high) {
        return low > -kWorldLimit && high < kWorldLimit;
    };
    if (inside(b.minX, b.maxX) && inside(b.minY, b.maxY) && inside(b.minZ, b.maxZ)) return;
    warnings.push_back("the level spans X " + text(b.minX) + ".." + text(b.maxX) + ", Y " +
                       text(b.minY) + ".." + text(b.maxY) + ", Z " + text(b.minZ) + ".." +
                       text(b.maxZ) + (withHull ? " (hull included)" : "") +
                       ", but the compiler's world ends at " + text(kWorldLimit) +
                       " units from the origin on each axis (" + text(kWorldLimit) +
                       " itself is out). Use --center, fewer cells or smaller units.");
}

void textureWarning(const char* option, const std::string& texture,
                    std::vector<std::string>& warnings) {
    if (texture.size() <= kMaxCompilerTextureLength) return;
    warnings.push_back(std::string(option) + " \"" + texture + "\" has " + text(texture.size()) +
                       " characters; the compiler keeps at most " +
                       text(kMaxCompilerTextureLength) + ". Use a shorter name.");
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
    boundsWarning(bounds, !level.hull.empty(), warnings);
    textureWarning("--texture", texture, warnings);
    if (!level.hull.empty()) textureWarning("--hull-texture", level.hullTexture, warnings);
    return warnings;
}

}  // namespace morvane
