#include "mapgen/LevelPlan.h"

#include <algorithm>
#include <cmath>

namespace morvane {
namespace {

// Composes the level around its terrain as it now is, and counts it.
void composeAndCount(Level& level, const LevelOptions& options) {
    std::optional<TerrainBrushes> brushes;
    if (level.terrain) {
        brushes.emplace(level.brushes());
        level.composition = composeLevel(*brushes, level.texture, options, level.limits());
    }
    const TerrainFaces& faces = level.composition.terrainFaces;
    const LevelTextures textures{{faces.top, faces.steepTop, faces.side, faces.bottom},
                                 level.composition.hullTexture};
    level.counts =
        countLevel(level.limits(), brushes ? &*brushes : nullptr, level.composition, textures);
    level.breaches = brokenLimits(level.counts, level.limits());
    if (level.terrain) level.brushFaults = levelFaults(level.settings, level.counts);
}

// Limits that no error bound changes: the level's extent across the grid, the entities,
// the texture names, the faces as wide as the level (its walls, a level plain).
bool boundCannotHelp(const LimitBreach& breach) {
    return breach.limit == CompilerLimit::Coordinates || breach.limit == CompilerLimit::Entities ||
           breach.limit == CompilerLimit::TextureName || breach.limit == CompilerLimit::FacePoints;
}

class Fitter {
  public:
    Fitter(Level& level, const LevelRequest& request) : level_(level), request_(request) {}

    // The smallest error bound, in half units, at which the level compiles: doubling until
    // one does, then halving the gap. False when not even a bound of the terrain's whole
    // height span does, or when what breaks is no matter of the bound.
    bool fit() {
        if (fitsAt(0)) return true;
        if (!std::all_of(level_.brushFaults.begin(), level_.brushFaults.end(), meshMayMend) ||
            std::any_of(level_.breaches.begin(), level_.breaches.end(), boundCannotHelp)) {
            return false;
        }
        const GenerationSettings& s = request_.settings;
        const double span = std::max(1.0, std::fabs(double(s.zHigh) - double(s.zLow)));
        double low = 0;  // does not fit
        double high = 0.5;
        while (!fitsAt(high)) {
            low = high;
            if (high > span) return false;
            high *= 2;
        }
        while (high - low > 0.5) {
            const double middle = std::floor(low + high) / 2;  // a multiple of 0.5
            if (fitsAt(middle)) {
                high = middle;
            } else {
                low = middle;
            }
        }
        return fitsAt(high);
    }

  private:
    bool fitsAt(double maxError) {
        level_.terrain->simplify(maxError, request_.threads);
        composeAndCount(level_, request_.options);
        return level_.compiles();
    }

    Level& level_;
    const LevelRequest& request_;
};

PlanResult failed(PlanProblem problem) {
    return {std::nullopt, std::move(problem)};
}

}  // namespace

LevelRequest levelRequest(const GenerationSettings& settings, const std::string& texture,
                          const LevelOptions& options) {
    LevelRequest request;
    request.settings = settings;
    request.texture = texture;
    request.options = options;
    return request;
}

PlanResult planLevel(const HeightfieldImage& image, const LevelRequest& request) {
    const GenerationSettings& s = request.settings;
    const LevelOptions& options = request.options;
    const Game game = targetLimits(request.target).game;
    const RoomInside& room = roomInside(game);
    switch (compositionProblem(s, options, game)) {
        case CompositionProblem::None:
            break;
        case CompositionProblem::LeavesThirtyTwoBits:
            return failed({PlanFailure::LeavesThirtyTwoBits, 0, 0, std::nullopt});
        case CompositionProblem::HeadroomTooSmall:
            return failed({PlanFailure::HeadroomTooSmall, options.headroom, room.headroom,
                           std::nullopt, game});
        case CompositionProblem::TooNarrow:
            return failed(
                {PlanFailure::TooNarrow, terrainNarrowest(s), room.width, std::nullopt, game});
    }
    Level level;
    level.settings = s;
    level.texture = request.texture;
    level.target = request.target;
    level.composition.shift = levelShift(s, options);
    level.composition.centred = options.center;
    if (s.fieldsX <= 0 || s.fieldsY <= 0) {
        // Nothing to sample, and nothing to compose around.
        composeAndCount(level, LevelOptions{});
        return {std::move(level), std::nullopt};
    }
    level.terrain.emplace(image, s);
    level.bottoms = options.seal ? PrismBottoms::Floor : PrismBottoms::Slab;
    if (request.simplification == Simplification::Fit) {
        Fitter fitter(level, request);
        if (!fitter.fit()) return failed({PlanFailure::NothingFits, 0, 0, std::move(level)});
        level.fit = FitOutcome{level.terrain->simplified()->maxError};
        return {std::move(level), std::nullopt};
    }
    if (request.simplification == Simplification::WithinMaxError) {
        level.terrain->simplify(request.maxError, request.threads);
    }
    composeAndCount(level, options);
    return {std::move(level), std::nullopt};
}

}  // namespace morvane
