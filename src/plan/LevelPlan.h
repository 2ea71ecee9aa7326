// The whole run from heightfield to level, for every front end: the terrain sampled once,
// simplified as asked (not at all, within a bound, or at the smallest bound that fits the
// compiler's limits), turned into brushes, composed (hull, starts and lights on the
// surface as written), counted against the compiler's limits; then written.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "games/TargetProfile.h"
#include "level/LevelComposition.h"
#include "level/LevelCount.h"
#include "level/TerrainBrushes.h"
#include "mapfile/ByteSink.h"
#include "mapfile/MapWriter.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "model/Terrain.h"
#include "plan/CompilerRun.h"

namespace morvane {

enum class Simplification { None, WithinMaxError, Fit };

// A fit's progress, told after each error bound it tried: how many it has tried, and at most
// how many it tries in all.
struct FitStep {
    double bound = 0;
    int tried = 0;
    int atMost = 0;
    // With the mapper's compiler: the compile this step starts, from 1, of at most
    // compilesAtMost; 0 for a step counted by the estimate.
    int compile = 0;
    int compilesAtMost = 0;
};

// A fit with the compiler compiles at most this many levels.
constexpr int kMostFitCompiles = 8;

struct LevelRequest {
    GenerationSettings settings;
    std::string texture;
    LevelOptions options;
    Simplification simplification = Simplification::None;
    double maxError = 0;   // for WithinMaxError, in map units
    unsigned threads = 1;  // for the simplifier
    // The front end writes no level the compiler refuses: one past what no error bound
    // changes is then refused before it is simplified, its terrain left the full grid.
    bool refusesBroken = false;
    Target target = kDefaultTarget;
    // Called on the thread that plans.
    std::function<void(const FitStep&)> fitStepped;
    // Set by another thread to stop the plan: read between a fit's bounds and between the
    // simplifier's steps; a stopped plan gives no level. Must outlive the plan.
    const std::atomic<bool>* cancel = nullptr;
    // The mapper's compiler: the planned level is compiled by its bsp stage, and a fit
    // searches on its compiles.
    std::optional<CompilerAccess> compiler;
};

// How a front end asks for the terrain to be simplified: at the smallest bound that fits
// the compiler's limits, or within maxError map units of every vertex (0: only coplanar
// cells merge); neither keeps the full grid.
struct SimplificationAsked {
    bool fit = false;
    std::optional<double> maxError;
};

// The request of every front end: the terrain with `texture` and the options, for the
// target, simplified as asked on up to `threads` threads.
LevelRequest levelRequest(const GenerationSettings& settings, const std::string& texture,
                          const LevelOptions& options = {}, Target target = kDefaultTarget,
                          const SimplificationAsked& simplification = {}, unsigned threads = 1);

// What --fit settled on, and what it cost.
struct FitOutcome {
    double maxError = 0;
    // The largest bound that did not fit, half a unit finer, and the limits it broke, in
    // table order (none: it broke on tops the compiler stands upright). None for a fit at 0.
    std::optional<double> finerBound;
    std::vector<LimitBreach> finerBreaches;
    std::int32_t lowest = 0;  // the terrain's lowest and highest vertex heights
    std::int32_t highest = 0;
    std::int64_t brushesKept = 0;  // the terrain's, of the full grid's two per cell
    std::int64_t fullGridBrushes = 0;
    // With the compiler: the levels it compiled, and its own words where it refused the
    // finer bound (finerBreaches then empty).
    int compiles = 0;
    std::string finerRefusal;
    // The compiles ran out before the bound one step finer was tried: finerBound is
    // further off.
    bool searchCut = false;
};

struct Level {
    GenerationSettings settings;
    std::string texture;
    Target target = kDefaultTarget;
    std::optional<Terrain> terrain;  // none when the grid has no cells
    LevelComposition composition;
    LimitsEstimate counts;
    std::vector<LimitBreach> breaches;  // what the compiler would refuse, in table order
    std::vector<BrushFault> brushFaults;
    std::optional<FitOutcome> fit;
    // With the compiler: its bsp stage's verdict on the level. The breaches of what it
    // counts are then its own counts'.
    std::optional<CompileVerdict> compiled;
    // False for a level refused on what no error bound changes before its terrain's brushes
    // were counted: its counts hold the bounds and the texture names alone.
    bool terrainCounted = true;

    PrismBottoms bottoms = PrismBottoms::Slab;

    // The terrain's brushes as the map holds them; call only with a terrain.
    TerrainBrushes brushes() const { return TerrainBrushes(*terrain, composition.shift, bottoms); }
    const TargetProfile& profile() const { return targetProfile(target); }
    // Whether the compiler takes the level as it stands.
    bool compiles() const {
        return breaches.empty() && brushFaults.empty() && (!compiled || compiled->compiled);
    }
};

enum class PlanFailure {
    LeavesThirtyTwoBits,  // a coordinate of the composed level would not fit the map's values
    HeadroomTooSmall,     // `value` below `limit`
    TooNarrow,            // a sealed level `value` units across where `limit` are needed
    NothingFits,          // --fit: no error bound brings the level within the limits
    CompilerFailed,       // the mapper's compiler could not judge the level (`compilerFault`)
};

// Why a plan gave no level, with its numbers; for NothingFits, the level at the largest
// bound tried, with what stays broken there.
struct PlanProblem {
    PlanFailure failure;
    std::int64_t value = 0;
    std::int64_t limit = 0;
    std::optional<Level> attempt;
    Game game = kDefaultGame;  // whose room HeadroomTooSmall and TooNarrow ask for
    double boundTried = 0;     // NothingFits: the attempt's error bound
    // CompilerFailed: the program (or folder) at fault, and what went wrong.
    std::string compilerFile = {};
    std::string compilerFault = {};
};

// A level, or the problem; neither when the request's cancel flag stopped the plan.
struct PlanResult {
    std::optional<Level> level;
    std::optional<PlanProblem> problem;
    bool cancelled() const { return !level && !problem; }
};

// For a loaded image and settings that settingsRangeProblem() accepts; the image must
// outlive the level.
PlanResult planLevel(const HeightfieldImage& image, const LevelRequest& request);

// Writes a planned level's map (writeMap).
bool writeLevel(ByteSink& sink, const Level& level, const RowStarted& rowStarted);

}  // namespace morvane
