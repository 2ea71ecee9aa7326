#include "plan/LevelPlan.h"

#include <algorithm>
#include <cmath>

#include "mesh/Cancellation.h"

namespace morvane {
namespace {

LevelTextures texturesOf(const LevelComposition& composition) {
    const TerrainFaces& faces = composition.terrainFaces;
    return {{faces.top, faces.steepTop, faces.side, faces.bottom}, composition.hullTexture};
}

// Composes the level around its terrain as it now is, and counts it.
void composeAndCount(Level& level, const LevelOptions& options) {
    std::optional<TerrainBrushes> brushes;
    if (level.terrain) {
        brushes.emplace(level.brushes());
        level.composition = composeLevel(*brushes, level.texture, options, level.profile());
    }
    level.counts = countLevel(level.profile(), brushes ? &*brushes : nullptr, level.composition,
                              texturesOf(level.composition));
    level.breaches = brokenLimits(level.counts, level.profile().limits);
    if (level.terrain) level.brushFaults = levelFaults(level.settings, level.counts);
    level.terrainCounted = true;
}

// Limits the settings and the heights' range decide at any bound: the level's extent
// across the grid, the texture names.
bool settingsDecide(const LimitBreach& breach) {
    return breach.limit == CompilerLimit::Coordinates || breach.limit == CompilerLimit::TextureName;
}

// The limits settingsDecide, found in a moment, before anything is sampled, and the level
// so far counted without its terrain's brushes. True when the compiler refuses them.
bool refusedAtAnyBound(Level& level, const HeightfieldImage& image, const LevelRequest& request) {
    // The extent is that of brushes with depth.
    if (!brushFaults(request.settings).empty()) return false;
    level.composition = settledComposition(request.settings, request.texture, request.options,
                                           gameProfile(level.profile().game),
                                           vertexHeightRange(image, request.settings));
    level.counts =
        countLevel(level.profile(), nullptr, level.composition, texturesOf(level.composition));
    level.breaches = brokenLimits(level.counts, level.profile().limits);
    level.terrainCounted = false;
    const auto countedWithTheTerrain = [](const LimitBreach& breach) {
        return !settingsDecide(breach);
    };
    level.breaches.erase(
        std::remove_if(level.breaches.begin(), level.breaches.end(), countedWithTheTerrain),
        level.breaches.end());
    return !level.breaches.empty();
}

// Limits that no error bound changes: those the settings decide, the entities, the faces
// as wide as the level (its walls, a level plain).
bool boundCannotHelp(const LimitBreach& breach) {
    return settingsDecide(breach) || breach.limit == CompilerLimit::Entities ||
           breach.limit == CompilerLimit::FacePoints;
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
        // Doubling from half a unit past the span, then as many halvings, then the last.
        const int doublings = static_cast<int>(std::ceil(std::log2(2 * span))) + 1;
        atMost_ = 2 + 2 * doublings;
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

    // The bound fit() settled on, what broke half a unit finer, and what the bound costs.
    FitOutcome outcome() const {
        FitOutcome fit = finer_;
        const SimplifiedMesh& simplified = *level_.terrain->simplified();
        fit.maxError = simplified.maxError;
        const std::vector<std::int32_t>& heights = level_.terrain->heights()->heights;
        const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
        fit.lowest = *lowest;
        fit.highest = *highest;
        fit.brushesKept = std::int64_t(simplified.mesh.triangles.size());
        fit.fullGridBrushes = 2 * std::int64_t(level_.terrain->cellsX()) * level_.terrain->cellsY();
        return fit;
    }

  private:
    bool fitsAt(double maxError) {
        mesh::stopIfCancelled(request_.cancel);
        level_.terrain->simplify(maxError, request_.threads, request_.cancel);
        composeAndCount(level_, request_.options);
        ++tried_;
        if (request_.fitStepped) {
            request_.fitStepped({maxError, tried_, std::max(atMost_, tried_)});
        }
        if (level_.compiles()) return true;
        // The bounds tried only grow while they fail: the last failure is the finest one.
        finer_.finerBound = maxError;
        finer_.finerBreaches = level_.breaches;
        return false;
    }

    Level& level_;
    const LevelRequest& request_;
    FitOutcome finer_;
    int tried_ = 0;
    int atMost_ = 1;  // until the first bound has been tried
};

PlanResult failed(PlanProblem problem) {
    return {std::nullopt, std::move(problem)};
}

PlanResult nothingFits(Level attempt, double boundTried) {
    PlanProblem problem{PlanFailure::NothingFits, 0, 0, std::move(attempt)};
    problem.boundTried = boundTried;
    return failed(std::move(problem));
}

}  // namespace

LevelRequest levelRequest(const GenerationSettings& settings, const std::string& texture,
                          const LevelOptions& options, Target target,
                          const SimplificationAsked& simplification, unsigned threads) {
    LevelRequest request;
    request.settings = settings;
    request.texture = texture;
    request.options = options;
    request.target = target;
    request.threads = threads;
    if (simplification.fit) {
        request.simplification = Simplification::Fit;
    } else if (simplification.maxError) {
        request.simplification = Simplification::WithinMaxError;
        request.maxError = *simplification.maxError;
    }
    return request;
}

namespace {

PlanResult plan(const HeightfieldImage& image, const LevelRequest& request) {
    const GenerationSettings& s = request.settings;
    const LevelOptions& options = request.options;
    const Game game = targetProfile(request.target).game;
    const RoomInside& room = gameProfile(game).room;
    switch (compositionProblem(s, options, gameProfile(game))) {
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
        // Said as a fit that starts at a bound of 0 would say it.
        if (refusedAtAnyBound(level, image, request)) return nothingFits(std::move(level), 0);
        Fitter fitter(level, request);
        const bool fits = fitter.fit();
        const double bound = level.terrain->simplified()->maxError;
        if (!fits) return nothingFits(std::move(level), bound);
        level.fit = fitter.outcome();
        return {std::move(level), std::nullopt};
    }
    if (request.simplification == Simplification::WithinMaxError) {
        if (request.refusesBroken && refusedAtAnyBound(level, image, request)) {
            return {std::move(level), std::nullopt};
        }
        level.terrain->simplify(request.maxError, request.threads, request.cancel);
    }
    composeAndCount(level, options);
    return {std::move(level), std::nullopt};
}

}  // namespace

PlanResult planLevel(const HeightfieldImage& image, const LevelRequest& request) {
    try {
        return plan(image, request);
    } catch (const mesh::Cancelled&) {
        return {};
    }
}

bool writeLevel(ByteSink& sink, const Level& level, const RowStarted& rowStarted) {
    std::optional<TerrainBrushes> brushes;
    if (level.terrain) brushes.emplace(level.brushes());
    return writeMap(sink, {brushes ? &*brushes : nullptr, level.settings.fieldsY},
                    level.composition, rowStarted);
}

}  // namespace morvane
