#include "plan/LevelPlan.h"

#include <algorithm>
#include <cmath>

#include "mesh/Cancellation.h"
#include "model/NumberText.h"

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

// A fit's outcome at the level's bound: what broke finer, as `finer` says, and what the
// bound costs.
FitOutcome costOf(const Level& level, FitOutcome finer) {
    FitOutcome fit = std::move(finer);
    const SimplifiedMesh& simplified = *level.terrain->simplified();
    fit.maxError = simplified.maxError;
    const std::vector<std::int32_t>& heights = level.terrain->heights()->heights;
    const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
    fit.lowest = *lowest;
    fit.highest = *highest;
    fit.brushesKept = std::int64_t(simplified.mesh.triangles.size());
    fit.fullGridBrushes = 2 * std::int64_t(level.terrain->cellsX()) * level.terrain->cellsY();
    return fit;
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
    FitOutcome outcome() const { return costOf(level_, finer_); }
    int tried() const { return tried_; }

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

// The limits whose counts the compiled level gives.
bool compiledCounts(CompilerLimit limit) {
    const std::size_t k = std::size_t(limit);
    return limit == CompilerLimit::Brushes || limit == CompilerLimit::BrushSides ||
           limit == CompilerLimit::Planes || limit == CompilerLimit::Patches ||
           limit == CompilerLimit::LightData ||
           (k >= kFirstTreeLimit && k < kFirstTreeLimit + kTreeLimitCount);
}

// The compiler's verdict on the level as it now stands: the counts of a level it wrote
// replace the estimates of what it counts.
void takeVerdict(Level& level, CompileVerdict verdict) {
    if (!verdict.counts) {
        // It stopped before it wrote a level: the estimates are all there is to count.
        level.compiled = std::move(verdict);
        return;
    }
    std::vector<LimitBreach>& breaches = level.breaches;
    breaches.erase(std::remove_if(breaches.begin(), breaches.end(),
                                  [](const LimitBreach& b) { return compiledCounts(b.limit); }),
                   breaches.end());
    breaches.insert(breaches.end(), verdict.breaches.begin(), verdict.breaches.end());
    std::stable_sort(breaches.begin(), breaches.end(),
                     [](const LimitBreach& a, const LimitBreach& b) { return a.limit < b.limit; });
    level.compiled = std::move(verdict);
}

// The level's own words, which the compiler's log echoes: its texture names and the paths
// of its texture files. (Not every key's value: those are numbers too, which its counts
// hold.)
std::vector<std::string> wordsOf(const LevelComposition& composition, const GameProfile& game) {
    const TerrainFaces& faces = composition.terrainFaces;
    std::vector<std::string> words{faces.top, faces.steepTop, faces.side, faces.bottom,
                                   composition.hullTexture};
    for (const auto& [key, value] : composition.worldKeys) {
        if (game.textureFilesKey != nullptr && key == game.textureFilesKey) {
            words.push_back(value);
        }
    }
    return words;
}

void compileLevel(Level& level, LevelCompiler& compiler) {
    takeVerdict(level,
                compiler.compile([&](ByteSink& sink) { return writeLevel(sink, level, {}); },
                                 wordsOf(level.composition, gameProfile(level.profile().game))));
}

// The bound one step finer: 10% or 1 unit less, whichever is more, in hundredths.
double finerStep(double bound) {
    const double finer = bound - std::max(0.1 * bound, 1.0);
    return finer <= 0 ? 0 : std::floor(finer * 100) / 100;
}

// The fit on the compiler's own compiles, from a bound the estimate found: the steps from
// there to 0, searched by halves for the finest that compiles where the next does not.
class CompiledSearch {
  public:
    CompiledSearch(Level& level, const LevelRequest& request, LevelCompiler& compiler,
                   int triedBefore)
        : level_(level), request_(request), compiler_(compiler), triedBefore_(triedBefore) {}

    // False when not even the coarsest bound tried compiles; `span` is the terrain's height
    // span, past which a coarser bound changes nothing.
    bool search(double top, double span) {
        std::optional<double> failed;  // the coarsest bound known to fail
        while (!compilesAt(top)) {
            // Where the coarsest bound fails, no bound helps: the compiler refuses what the
            // level always holds (a leak), or every level.
            if (top > span) refusesEveryBound(top);
            if (compiles_ == kMostFitCompiles) return false;
            failed = top;
            top = std::max(2 * top, top + 1);
        }
        std::vector<double> steps{top};
        while (steps.back() > 0 && (!failed || steps.back() > *failed)) {
            steps.push_back(finerStep(steps.back()));
        }
        // fails: the first step known to fail, or one past the last.
        std::size_t fits = 0, fails = failed ? steps.size() - 1 : steps.size();
        CompileVerdict fitting = *level_.compiled;
        while (fails - fits > 1 && compiles_ < kMostFitCompiles) {
            const std::size_t middle = (fits + fails) / 2;
            if (compilesAt(steps[middle])) {
                fits = middle;
                fitting = *level_.compiled;
            } else {
                fails = middle;
            }
        }
        searchCut_ = fails - fits > 1;
        if (level_.terrain->simplified()->maxError != steps[fits]) {
            level_.terrain->simplify(steps[fits], request_.threads, request_.cancel);
            composeAndCount(level_, request_.options);
            takeVerdict(level_, std::move(fitting));
        }
        return true;
    }

    FitOutcome outcome() const {
        FitOutcome fit = costOf(level_, finer_);
        fit.compiles = compiles_;
        fit.searchCut = searchCut_;
        return fit;
    }

  private:
    [[noreturn]] void refusesEveryBound(double bound) const {
        const CompileVerdict& verdict = *level_.compiled;
        std::string why = verdict.refusal;
        if (why.empty() && !level_.breaches.empty()) {
            why = std::string(level_.profile()[level_.breaches.front().limit].name) +
                  " past the limit";
        }
        if (why.empty()) why = "tops too steep";
        throw CompilerFault{compiler_.program(),
                            "the compiler refuses the level at every bound, even --max-error " +
                                decimalText(bound) + ": " + why};
    }

    bool compilesAt(double bound) {
        mesh::stopIfCancelled(request_.cancel);
        level_.terrain->simplify(bound, request_.threads, request_.cancel);
        composeAndCount(level_, request_.options);
        ++compiles_;
        if (request_.fitStepped) {
            request_.fitStepped({bound, triedBefore_ + compiles_, triedBefore_ + kMostFitCompiles,
                                 compiles_, kMostFitCompiles});
        }
        compileLevel(level_, compiler_);
        if (level_.compiles()) return true;
        // The compiler's own words where it refused; else the limits its level breaks.
        finer_.finerBound = bound;
        finer_.finerRefusal = level_.compiled->refusal;
        finer_.finerBreaches =
            finer_.finerRefusal.empty() ? level_.breaches : std::vector<LimitBreach>{};
        return false;
    }

    Level& level_;
    const LevelRequest& request_;
    LevelCompiler& compiler_;
    int triedBefore_;
    int compiles_ = 0;
    bool searchCut_ = false;
    FitOutcome finer_;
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

// Whether what the estimate finds broken at the coarsest bound may yet compile.
bool boundMayHelp(const Level& level) {
    return std::all_of(level.brushFaults.begin(), level.brushFaults.end(), meshMayMend) &&
           std::none_of(level.breaches.begin(), level.breaches.end(), boundCannotHelp);
}

// The fit searched on the compiler's compiles from the estimate's bound.
PlanResult compiledFit(Level level, const LevelRequest& request, double estimated, int tried) {
    LevelCompiler compiler(*request.compiler, level.profile(), request.cancel);
    CompiledSearch search(level, request, compiler, tried);
    const GenerationSettings& s = request.settings;
    const double span = std::max(1.0, std::fabs(double(s.zHigh) - double(s.zLow)));
    if (!search.search(estimated, span)) {
        const double bound = level.terrain->simplified()->maxError;
        return nothingFits(std::move(level), bound);
    }
    level.fit = search.outcome();
    return {std::move(level), std::nullopt};
}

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
        if (request.compiler && (fits || boundMayHelp(level))) {
            return compiledFit(std::move(level), request, bound, fitter.tried());
        }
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
    if (request.compiler) {
        LevelCompiler compiler(*request.compiler, level.profile(), request.cancel);
        compileLevel(level, compiler);
    }
    return {std::move(level), std::nullopt};
}

}  // namespace

PlanResult planLevel(const HeightfieldImage& image, const LevelRequest& request) {
    try {
        return plan(image, request);
    } catch (const mesh::Cancelled&) {
        return {};
    } catch (const CompilerFault& fault) {
        PlanProblem problem;
        problem.failure = PlanFailure::CompilerFailed;
        problem.compilerFile = fault.file;
        problem.compilerFault = fault.text;
        return failed(std::move(problem));
    }
}

bool writeLevel(ByteSink& sink, const Level& level, const RowStarted& rowStarted) {
    std::optional<TerrainBrushes> brushes;
    if (level.terrain) brushes.emplace(level.brushes());
    return writeMap(sink, {brushes ? &*brushes : nullptr, level.settings.fieldsY},
                    level.composition, rowStarted);
}

}  // namespace morvane
