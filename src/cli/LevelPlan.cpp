#include "cli/LevelPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cli/CommandLine.h"
#include "mapgen/SimplifiedTerrain.h"
#include "mesh/HeightGrid.h"

namespace morvane {
namespace {

// Whether the level as the options compose it stays within the compiler's counts.
bool countsFit(const LimitsEstimate& limits) {
    for (const LimitBreach& breach : brokenLimits(limits)) {
        if (breach.limit == CompilerLimit::Brushes || breach.limit == CompilerLimit::BrushSides ||
            breach.limit == CompilerLimit::Planes) {
            return false;
        }
    }
    return true;
}

bool fitsAt(Level& level, SimplifiedTerrain& terrain, double maxError) {
    resimplify(terrain, level.settings, maxError);
    level.limits = countLevel(level.settings, level.image, level.composition);
    return countsFit(level.limits);
}

// The smallest error bound, in half units, at which the counts fit: doubling until one
// fits, then halving the gap. False when not even a bound of the terrain's whole height
// span does (what the counts hold then is the hull and the fewest triangles).
bool fitMaxError(Level& level, SimplifiedTerrain& terrain) {
    const auto [lowest, highest] =
        std::minmax_element(terrain.grid.heights.begin(), terrain.grid.heights.end());
    const double span = std::max(1.0, double(*highest) - double(*lowest));
    if (fitsAt(level, terrain, 0)) return true;
    double low = 0;  // does not fit
    double high = 0.5;
    while (!fitsAt(level, terrain, high)) {
        low = high;
        if (high > span) return false;
        high *= 2;
    }
    while (high - low > 0.5) {
        const double middle = std::floor((low + high)) / 2;  // a multiple of 0.5
        if (fitsAt(level, terrain, middle)) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return fitsAt(level, terrain, high);
}

// Replaces the level's grid with the mesh the options ask for.
bool simplifyLevel(const Options& options, Level& level) {
    auto terrain = std::make_shared<SimplifiedTerrain>(
        simplifiedTerrain(level.image, level.settings, options.maxError.value_or(0)));
    level.composition.simplified = terrain;
    if (!options.fit) return true;
    if (!fitMaxError(level, *terrain)) {
        printError(options.heightfield,
                   "--fit: no --max-error brings the level within the compiler's limits.");
        return false;
    }
    std::fprintf(stderr, "%s: --fit: --max-error %g fits the compiler's limits\n", kProgramName,
                 terrain->maxError);
    return true;
}

}  // namespace

bool composeLevelFor(const Options& options, Level& level) {
    const TerrainExtent terrain = terrainExtent(level.settings, level.image, options.level);
    const std::string problem = compositionRangeProblem(terrain, options.level);
    if (!problem.empty()) {
        printError(options.heightfield, problem);
        return false;
    }
    level.composition = composeLevel(level.settings, level.image, options.level, terrain);
    if ((options.maxError || options.fit) && !simplifyLevel(options, level)) return false;
    level.limits = countLevel(level.settings, level.image, level.composition);
    return true;
}

bool passesLimitsCheck(const Options& options, const Level& level) {
    const LevelComposition& composition = level.composition;
    std::vector<std::string> warnings =
        geometryWarnings(level.settings, levelBounds(composition.terrain, composition),
                         options.texture, composition);
    for (std::string& warning : countWarnings(level.limits)) warnings.push_back(std::move(warning));
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgramName, options.strict ? "error" : "warning",
                     warning.c_str());
    }
    if (!options.strict || warnings.empty()) return true;
    printError(options.output == "-" ? "standard output" : options.output,
               "not written: --strict refuses a map the compiler would refuse.");
    return false;
}

std::vector<GridEdge> previewEdges(const Level& level) {
    const GenerationSettings& s = level.settings;
    const SimplifiedTerrain* terrain = level.composition.simplified.get();
    const mesh::TriangleMesh full =
        terrain == nullptr ? mesh::fullGridMesh(s.fieldsX, s.fieldsY) : mesh::TriangleMesh{};
    const mesh::TriangleMesh& shown = terrain == nullptr ? full : terrain->mesh;
    const std::int32_t columns = s.fieldsX + 1;
    std::vector<GridEdge> edges;
    for (const mesh::MeshEdge& e : mesh::meshEdges(shown)) {
        edges.push_back({std::int32_t(e.first % columns), std::int32_t(e.first / columns),
                         std::int32_t(e.second % columns), std::int32_t(e.second / columns)});
    }
    return edges;
}

}  // namespace morvane
