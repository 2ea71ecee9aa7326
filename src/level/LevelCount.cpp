#include "level/LevelCount.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "compiler/CompilerGeometry.h"
#include "compiler/LimitsCounter.h"
#include "compiler/Quake1Estimate.h"
#include "compiler/RadEstimate.h"
#include "compiler/TreeEstimate.h"
#include "games/GameProfile.h"
#include "games/TextureNames.h"

namespace morvane {
namespace {

// The terrain's prisms in the writer's order, until the counter has seen enough; returns
// how many were handed over, and adds up the pieces the compiler cuts their tops into and
// what they cost the light stage.
std::int64_t addTerrain(CompilerLimitsCounter& counter, const TerrainBrushes& brushes,
                        TopFaces& tops, RadEstimate* rad) {
    std::int64_t added = 0;
    brushes.forEachBatch([&](const PrismBatch& batch) {
        for (const PrismCorners& prism : batch.prisms) {
            if (!counter.wantsLines()) return false;
            const std::array<const MapVector*, 6> corners = prismCorners(batch.points, prism);
            PlaneLine lines[5];
            forEachPrismPlane(corners.data(), [&](std::size_t k, const MapVector& p0,
                                                  const MapVector& p1, const MapVector& p2) {
                lines[k] = PlaneLine{{p0, p1, p2}};
            });
            counter.addBrush(lines, 5);
            tops.addTop(*corners[0], *corners[1], *corners[2]);
            if (rad) rad->addTop(*corners[0], *corners[1], *corners[2]);
            ++added;
        }
        return true;
    });
    return added;
}

void addHull(CompilerLimitsCounter& counter, const std::vector<BoxBrush>& hull) {
    for (const BoxBrush& box : hull) {
        if (!counter.wantsLines()) {
            counter.addBrushes(1);
            continue;
        }
        PlaneLine lines[6];
        const auto planes = boxPlanePoints(box);
        for (int k = 0; k < 6; ++k) lines[k] = PlaneLine{planes[k]};
        counter.addBrush(lines, 6);
    }
}

// The hull's boxes: floor, ceiling, and the walls west, east, south and north.
constexpr std::size_t kHullBoxes = 6;

bool withinWorld(const BrushExtent& b, const TargetProfile& target) {
    const std::int64_t world = target[CompilerLimit::Coordinates].value;
    for (const std::int64_t c :
         {b.lowest.x, b.lowest.y, b.lowest.z, b.highest.x, b.highest.y, b.highest.z}) {
        if (c <= -world || c >= world) return false;
    }
    return true;
}

HullRoom roomOf(const LevelComposition& level) {
    const std::vector<BoxBrush>& hull = level.hull;
    const bool sky = level.hullSurface && (level.hullSurface->flags & kSkySurface.flags) != 0;
    // With the sun every sky patch is a light; without it, the sky's that give off light.
    const bool lights = sky && (level.sunLit || (level.hullSurface->flags & kLightFlag) != 0);
    return {hull[2].max.x, hull[3].min.x, hull[4].max.y, hull[5].min.y, hull[1].min.z, sky, lights};
}

void addBounds(CompilerLimitsCounter& counter, const LevelComposition& level,
               const LevelTextures& textures) {
    for (const std::string_view name : textures.terrain) counter.addTextureName(name);
    counter.addTextureName(textures.hull);
    const BrushExtent bounds = levelBounds(level);
    if (bounds.any) {
        counter.addPoint(bounds.lowest);
        counter.addPoint(bounds.highest);
    }
}

constexpr std::int64_t kPrismSides = 5;
constexpr std::int64_t kBoxSides = 6;

// The sky walls, and with detail terrain the walls' strips behind it (which the compiler
// turns into faces it skips), are faces it does not subdivide.
void addQuake1Walls(FacePointsEstimate& points, const LevelComposition& level, bool detail) {
    if (level.hull.size() != kHullBoxes) return;
    if (!detail && namedContents(level.hullTexture) != NamedContents::Sky) return;
    const HullRoom room = roomOf(level);
    const std::int64_t climb = std::int64_t{level.terrain.highest.z} - level.terrain.lowest.z;
    points.addWall(std::int64_t{room.east} - room.west, climb);
    points.addWall(std::int64_t{room.north} - room.south, climb);
}

// Quake 1's compiler counts no brushes or sides against a limit; its tree's lumps follow
// from measures of the terrain's tops.
LimitsEstimate countQuake1Level(const TargetProfile& target, const TerrainBrushes* brushes,
                                const LevelComposition& level, const LevelTextures& textures) {
    Quake1Terrain terrain;
    const bool detail = !level.terrainEntity.empty();
    FacePointsEstimate points(detail ||
                              namedContents(level.terrainFaces.top) != NamedContents::Solid);
    if (brushes) {
        brushes->forEachBatch([&](const PrismBatch& batch) {
            for (const PrismCorners& prism : batch.prisms) {
                const MapVector& a = batch.points[prism.top[0]];
                const MapVector& b = batch.points[prism.top[1]];
                const MapVector& c = batch.points[prism.top[2]];
                terrain.addTop(a, b, c);
                points.addTop(a, b, c);
            }
            return true;
        });
    }
    const std::int64_t terrainBrushes = brushes ? brushes->count() : 0;
    const auto hullBrushes = static_cast<std::int64_t>(level.hull.size());
    // Counts the bounds and names; the brushes are never handed over, so it derives none.
    CompilerLimitsCounter counter(target.limits);
    addBounds(counter, level, textures);
    LimitsEstimate estimate = counter.estimate();
    estimate.brushes = terrainBrushes + hullBrushes;
    estimate.brushSides = {LimitCount::Known::Counted,
                           kPrismSides * terrainBrushes + kBoxSides * hullBrushes};
    estimate.planes = {LimitCount::Known::NotCounted, 0};
    estimate.entities = 1 + static_cast<std::int64_t>(level.entities.size());
    estimateQuake1Tree(estimate, terrain.measures());
    addQuake1Walls(points, level, detail);
    estimate.facePoints = {LimitCount::Known::Estimated, points.most()};
    estimate.facePointsOnTops = points.mostOnTops();
    return estimate;
}

}  // namespace

std::vector<BrushFault> brushFaults(const GenerationSettings& s) {
    std::vector<BrushFault> faults;
    if (s.unitsZ == 0) faults.push_back(BrushFault::NoThickness);
    if (s.unitsZ < 0) faults.push_back(BrushFault::InsideOut);
    if (s.unitsX == 0) faults.push_back(BrushFault::NoWidthX);
    if (s.unitsY == 0 && s.unitsX != 0) faults.push_back(BrushFault::NoWidthY);
    if (s.unitsX != 0 && s.unitsY != 0 && (s.unitsX < 0) != (s.unitsY < 0)) {
        faults.push_back(s.unitsX < 0 ? BrushFault::MirroredX : BrushFault::MirroredY);
    }
    return faults;
}

std::vector<BrushFault> levelFaults(const GenerationSettings& settings,
                                    const LimitsEstimate& counts) {
    std::vector<BrushFault> faults = brushFaults(settings);
    if (faults.empty() && counts.problems.misshapen > 0) faults.push_back(BrushFault::SteepTops);
    return faults;
}

// The normal (s, 0, 1) / |(s, 0, 1)| is within the tolerance of the X axis once
// s / sqrt(1 + s^2) reaches 1 - tolerance.
double steepestRise() {
    const double axial = 1 - compiler::kNormalEpsilon;
    return axial / std::sqrt(1 - axial * axial);
}

BrushExtent levelBounds(const LevelComposition& level) {
    BrushExtent b = level.terrain;
    for (const BoxBrush& box : level.hull) {
        widen(b, box.min);
        widen(b, box.max);
    }
    for (const PointEntity& entity : level.entities) widen(b, entity.origin);
    return b;
}

LimitsEstimate countLevel(const TargetProfile& target, const TerrainBrushes* brushes,
                          const LevelComposition& level, const LevelTextures& textures) {
    if (gameProfile(target.game).model == CompilerModel::Quake1Bsp) {
        return countQuake1Level(target, brushes, level, textures);
    }
    const std::int64_t terrainBrushes = brushes ? brushes->count() : 0;
    CompilerLimitsCounter counter(target.limits,
                                  terrainBrushes + static_cast<std::int64_t>(level.hull.size()));
    TopFaces tops(target.limits.blockSize);
    // The light stage runs on sealed levels, and only on those the bsp stage took.
    std::optional<RadEstimate> rad;
    if (level.hull.size() == kHullBoxes && withinWorld(levelBounds(level), target)) {
        rad.emplace(roomOf(level), target.limits.blockSize, target[CompilerLimit::Patches].value);
    }
    if (brushes) {
        counter.addBrushes(terrainBrushes -
                           addTerrain(counter, *brushes, tops, rad ? &*rad : nullptr));
    }
    addHull(counter, level.hull);
    addBounds(counter, level, textures);
    LimitsEstimate estimate = counter.estimate();
    estimate.entities = 1 + static_cast<std::int64_t>(level.entities.size());
    TreeInputs inputs = tops.inputs();
    if (rad) rad->addHullFaces(inputs);
    estimateTree(estimate, inputs, brushes && brushes->bottoms() == PrismBottoms::Floor);
    if (rad && estimate.brushSides.known == LimitCount::Known::Counted) {
        estimate.patches = {LimitCount::Known::Estimated, rad->patches(inputs)};
        estimate.lightData = {LimitCount::Known::Estimated, rad->lightBytes(inputs)};
        estimate.radSeconds = rad->seconds(inputs);
    }
    return estimate;
}

}  // namespace morvane
