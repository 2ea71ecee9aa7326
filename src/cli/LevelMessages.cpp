#include "cli/LevelMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/PrintableText.h"
#include "model/NumberText.h"
#include "plan/LevelBudget.h"

namespace morvane {
namespace {

std::string text(std::int64_t value) {
    return std::to_string(value);
}

// What each game's compiler does with such brushes, in its own words.
// Only Quake 2's compiler snaps a normal onto an axis; Quake 1's takes any top.
std::string steepTopsText(const Options& options, const Level& level) {
    const std::int64_t count = level.counts.problems.misshapen;
    return groupedNumber(count) + (count == 1 ? " terrain brush has" : " terrain brushes have") +
           " a top so steep that the compiler stands it upright (rising more than about " +
           text(std::llround(steepestRise())) +
           " units per unit across X or Y, its normal is within the compiler's tolerance of a "
           "wall's); " +
           "the brush is left open or empty (\"duplicate plane\", \"bounds out of range\", "
           "\"no visible sides on brush\"). Use a smaller height span, larger cells" +
           (options.fit        ? ""
            : options.maxError ? ", a larger --max-error or --fit"
                               : ", --max-error or --fit") +
           ".";
}

std::string brushFaultText(const Options& options, const Level& level, BrushFault fault) {
    const std::string unitsZ = numberText(options, NumberSetting::UnitsZ);
    const FaultOutcomes& outcome = gameProfile(options.game).faults;
    switch (fault) {
        case BrushFault::NoThickness:
            return "--units-z 0 gives brushes without thickness; " +
                   std::string(outcome.noThickness) + ". Give --units-z 1 or more.";
        case BrushFault::InsideOut:
            return "--units-z " + unitsZ + " turns every brush inside out; " + outcome.upsideDown +
                   ". Give --units-z 1 or more.";
        case BrushFault::NoWidthX:
        case BrushFault::NoWidthY:
            return std::string(fault == BrushFault::NoWidthX ? "--units-x" : "--units-y") +
                   " 0 gives brushes without width; " + outcome.noWidth +
                   ". Give cells a size other than 0.";
        case BrushFault::MirroredX:
        case BrushFault::MirroredY:
            return std::string(fault == BrushFault::MirroredX ? "--units-x" : "--units-y") +
                   " alone negative mirrors the grid and turns every brush inside out; " +
                   outcome.mirrored + ". Make both --units-x and --units-y negative, or neither.";
        case BrushFault::SteepTops:
            return steepTopsText(options, level);
    }
    return {};
}

bool offset(const Options& options) {
    const LevelOptions& o = options.level;
    return o.offsetX != 0 || o.offsetY != 0 || o.offsetZ != 0;
}

// A level for the standard engines may fit the larger format's limits.
std::string largerTarget(const Level& level) {
    const std::optional<Target>& larger = level.profile().larger;
    if (!larger) return "";
    const TargetProfile& target = targetProfile(*larger);
    return std::string(", or --target ") + target.name + " for " + target.loadedBy;
}

std::string boundsText(const Options& options, const Level& level) {
    const BrushExtent b = levelBounds(level.composition);
    const std::int64_t world = level.profile()[CompilerLimit::Coordinates].value;
    return "the level spans X " + text(b.lowest.x) + ".." + text(b.highest.x) + ", Y " +
           text(b.lowest.y) + ".." + text(b.highest.y) + ", Z " + text(b.lowest.z) + ".." +
           text(b.highest.z) + (level.composition.hull.empty() ? "" : " (hull included)") +
           ", but the compiler's world ends at " + text(world) +
           " units from the origin on each axis (" + text(world) + " itself is out). Use " +
           (level.composition.centred ? "" : "--center, ") +
           (offset(options) ? "a smaller --offset, " : "") + "fewer cells or smaller units" +
           largerTarget(level) + ".";
}

void textureTexts(const char* option, const std::string& texture, std::int64_t longest,
                  std::vector<std::string>& lines) {
    if (std::int64_t(texture.size()) <= longest) return;
    lines.push_back(std::string(option) + " \"" + printable(texture) + "\" has " +
                    text(texture.size()) + " characters; the compiler keeps at most " +
                    text(longest) + ". Use a shorter name.");
}

// What takes fewer brushes, sides and planes: a simplified terrain first.
std::string countRemedy(const Options& options, const Level& level) {
    const std::string larger = largerTarget(level);
    if (options.fit) return "Use fewer cells" + larger + ".";
    if (options.maxError) return "Use a larger --max-error, --fit, or fewer cells" + larger + ".";
    return "Use --max-error or --fit to simplify the terrain, or fewer cells" + larger + ".";
}

std::string limitRemedy(const Options& options, const Level& level, CompilerLimit limit) {
    switch (limit) {
        case CompilerLimit::Entities:
            return "Use fewer cells.";
        case CompilerLimit::FacePoints:
            return std::string(
                       "Use fewer cells or smaller units: the level is too wide for one "
                       "face") +
                   (level.counts.facePointsOnTops && options.level.detail
                        ? ", or leave out --detail (--seal --center), whose tops' backs it is."
                        : ".");
        default:
            return countRemedy(options, level);
    }
}

std::string countText(const Options& options, const Level& level, const LimitBreach& breach) {
    const CompilerLimitEntry& limit = level.profile()[breach.limit];
    const std::string found = breach.estimated ? estimatedNumber(breach.found) + " (estimated)"
                                               : std::string(breach.moreThan ? "more than " : "") +
                                                     groupedNumber(breach.found);
    return std::string(limit.name) + ": the level holds " + found +
           ", the compiler takes at most " + groupedNumber(breach.cap) + " (" + limit.source +
           "). " + limitRemedy(options, level, breach.limit);
}

std::vector<std::string> breachTexts(const Options& options, const Level& level,
                                     const std::vector<LimitBreach>& breaches) {
    std::vector<std::string> lines;
    for (const LimitBreach& breach : breaches) {
        switch (breach.limit) {
            case CompilerLimit::Coordinates:
                lines.push_back(boundsText(options, level));
                break;
            case CompilerLimit::TextureName:
                textureTexts("--texture", options.texture, breach.cap, lines);
                textureTexts("--steep-texture", options.level.steepTexture, breach.cap, lines);
                textureTexts("--side-texture", options.level.sideTexture, breach.cap, lines);
                if (!level.composition.hull.empty()) {
                    textureTexts("--hull-texture", level.composition.hullTexture, breach.cap,
                                 lines);
                }
                break;
            default:
                lines.push_back(countText(options, level, breach));
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> levelWarnings(const Options& options, const Level& level) {
    std::vector<std::string> lines;
    for (const BrushFault fault : level.brushFaults)
        lines.push_back(brushFaultText(options, level, fault));
    // The brushes' shape first: no simplification changes it either.
    for (std::string& line : breachTexts(options, level, breachesInTellingOrder(level)))
        lines.push_back(std::move(line));
    if (level.compiled && !level.compiled->refusal.empty()) {
        // An unsealed level always leaks; a sealed one may be past a limit a bound mends.
        const std::string remedy = !options.level.seal ? ". --seal or --game-ready closes it"
                                   : options.fit       ? ""
                                                 : ". --fit with --compiler finds a level it takes";
        lines.push_back("the compiler refuses the level: " + printable(level.compiled->refusal) +
                        remedy);
    }
    return lines;
}

namespace {

// ", bound by bytes of light data (--max-error 161 breaks them)"; empty for a fit at 0.
std::string fitBindingText(const Level& level) {
    const FitOutcome& fit = *level.fit;
    if (!fit.finerBound) return "";
    const std::string finer = "--max-error " + decimalText(*fit.finerBound);
    if (!fit.finerRefusal.empty()) {
        return ", bound by what the compiler refuses (at " + finer + ": " +
               printable(fit.finerRefusal) + ")";
    }
    if (const std::optional<CompilerLimit> limit = fitBindingLimit(fit)) {
        return ", bound by " + std::string(level.profile()[*limit].name) + " (" + finer +
               " breaks them)";
    }
    return ", bound by tops too steep for the compiler (" + finer + " leaves some)";
}

// "up to 31.6% of the height range lost (161.5 of 511 units)", or "no height lost".
std::string heightLossText(const FitOutcome& fit) {
    const double loss = fitHeightLoss(fit);
    if (loss == 0) return "no height lost";
    const std::int64_t range = std::int64_t(fit.highest) - fit.lowest;
    return "up to " + shareText(loss) + " of the height range lost (" +
           decimalText(std::min(fit.maxError, double(range))) + " of " + groupedNumber(range) +
           " units)";
}

}  // namespace

std::string fitReport(const Level& level) {
    const FitOutcome& fit = *level.fit;
    std::string fits = " fits the compiler's limits";
    if (fit.compiles > 0) {
        fits = " compiles (" + std::to_string(fit.compiles) +
               (fit.compiles == 1 ? " compile tried" : " compiles tried") +
               (fit.searchCut ? "; they ran out before the bound one step finer was tried" : "") +
               ")";
    }
    return "--fit: --max-error " + decimalText(fit.maxError) + fits + fitBindingText(level) + "; " +
           heightLossText(fit) + ", " + groupedNumber(fit.brushesKept) + " of the full grid's " +
           groupedNumber(fit.fullGridBrushes) + " terrain brushes kept";
}

std::string fitSummary(const Level& level) {
    const std::string binding = fitBindingText(level);
    return "Fit: " + (binding.empty() ? std::string("no limit binds") : binding.substr(2)) + "; " +
           heightLossText(*level.fit) + ".";
}

std::string fitAreaWarning(const Level& level) {
    const FitOutcome& fit = *level.fit;
    if (!fitFlattensForArea(fit)) return "";
    return "--fit gives up to " + shareText(fitHeightLoss(fit)) + " of the height range to " +
           level.profile()[*fitBindingLimit(fit)].name +
           ", which grow with the level's drawn area and which no error bound shrinks much. "
           "To keep the detail use fewer cells or smaller --units-x and --units-y" +
           largerTarget(level) + ".";
}

namespace {

std::string unwalkableNote(const LevelComposition& c, Game game) {
    char upright[16];
    std::snprintf(upright, sizeof upright, "%.2f", c.startUpright);
    return "no spot of the terrain is level enough to stand on (a player slides down ground "
           "whose normal's z is below " +
           decimalText(gameProfile(game).player.walkableUpright) +
           "): the starts stand on the flattest ground found, whose normal's z is " + upright +
           ". Use a smaller --z-high, larger cells or --max-error.";
}

// A level too small for the starts' room, or whose ground leaves them none.
std::string crampedNote(const LevelComposition& c, const GenerationSettings& s, Game game) {
    return "the level leaves its starts little room: " + startsShortOf(c) + " (" + startsWant() +
           "). " +
           (terrainNarrowest(s) < roomyLevelWidth(gameProfile(game).player)
                ? "Use more cells or larger --units-x and --units-y."
                : "Use a smaller --z-high, larger cells or --max-error.");
}

}  // namespace

std::vector<std::string> levelNotes(const Level& level) {
    const LevelComposition& c = level.composition;
    if (c.entities.empty()) return {};
    std::vector<std::string> notes;
    if (!c.startsWalkable) notes.push_back(unwalkableNote(c, level.profile().game));
    if (c.startWallDistance < kStartWallClearance || c.startRoom < kStartRoom) {
        notes.push_back(crampedNote(c, level.settings, level.profile().game));
    }
    return notes;
}

namespace {

// "--fields-x 3": an option with the value it gave.
std::string optionTerm(const GenerationSettings& settings, NumberSetting number) {
    return std::string(numberOptionName(number)) + " " + text(numberOf(settings, number));
}

// The value at fault as the sum or product that makes it, with what it is where that helps.
std::string rangeSubject(const SettingsRangeProblem& problem, const GenerationSettings& s,
                         const HeightfieldImage& image) {
    const auto term = [&](std::size_t at) { return optionTerm(s, problem.settings.at(at)); };
    const std::string value = " = " + text(problem.value);
    switch (problem.kind) {
        case RangeProblemKind::BrushCount:
            return "the brush count, 2 x " + term(0) + " x " + term(1) + value + ",";
        case RangeProblemKind::ColumnSampling:
            return term(0) + " x (" + text(image.width) + " pixels across - 1)" + value;
        case RangeProblemKind::RowSampling:
            return term(0) + " x (" + text(image.height) + " pixels down - 1)" + value;
        case RangeProblemKind::GridWidth:
        case RangeProblemKind::GridDepth:
            return term(0) + " x " + term(1) + value;
        case RangeProblemKind::HeightSpan:
            return "(" + term(0) + " - " + term(1) + ") x 255" + value;
        case RangeProblemKind::SmoothedHeight:
            return "16 x " + term(0) + value + ", the smoothing's sum of sixteen heights,";
        case RangeProblemKind::BrushBottom:
            break;
    }
    return term(0) + " - " + term(1) + value + ", the bottom of the brushes,";
}

}  // namespace

std::string settingsRangeText(const SettingsRangeProblem& problem,
                              const GenerationSettings& settings, const HeightfieldImage& image) {
    return rangeSubject(problem, settings, image) + " would leave the 32-bit range of map values.";
}

std::string planProblemText(const PlanProblem& problem) {
    switch (problem.failure) {
        case PlanFailure::LeavesThirtyTwoBits:
            return "Settings out of range.\n\nThe shifted terrain or its hull would leave the "
                   "32-bit range of map values.";
        case PlanFailure::HeadroomTooSmall:
            return "--headroom must be at least " + text(problem.limit) + ": " +
                   roomReason(problem.game, true);
        case PlanFailure::TooNarrow:
            return "a sealed level must be at least " + text(problem.limit) +
                   " units across, and this one is " + text(problem.value) + ": " +
                   roomReason(problem.game, false) +
                   ". Use more cells or larger --units-x and --units-y.";
        case PlanFailure::CompilerFailed:
            return problem.compilerFault + "; nothing was written.";
        case PlanFailure::NothingFits:
            break;
    }
    const bool tried = problem.attempt && problem.attempt->terrain;
    return "--fit: no --max-error brings the level within the compiler's limits" +
           (tried ? " (at --max-error " + decimalText(problem.boundTried) + " it still breaks them)"
                  : std::string()) +
           "; nothing was written.";
}

namespace {

std::string cellsText(const GenerationSettings& s) {
    return groupedNumber(s.fieldsX) + " x " + groupedNumber(s.fieldsY) + " cells";
}

// The simplifier holds a few numbers per vertex at any bound, and the mesh it starts from,
// which a larger bound makes smaller where the terrain is rough (on smooth terrain it is
// small already); --fit starts at a bound of 0, where the mesh is largest.
std::string levelMemoryText(const Options& options, const GenerationSettings& s) {
    if (options.fit) {
        return "not enough memory to simplify " + cellsText(s) +
               " for --fit; nothing was written. Use fewer cells, fewer --threads, "
               "or --max-error with a bound of your own (--fit starts at "
               "0, where the mesh is largest).";
    }
    if (options.maxError) {
        return "not enough memory to simplify " + cellsText(s) + " at --max-error " +
               decimalText(*options.maxError) +
               "; nothing was written. Use fewer cells, fewer --threads, or a larger --max-error "
               "where the terrain is rough.";
    }
    return "not enough memory for the level of " + cellsText(s) +
           "; nothing was written. Use fewer cells.";
}

// The mesh preview holds every edge of the terrain's triangles.
std::string previewMemoryText(const Options& options, const GenerationSettings& s) {
    const std::string lead =
        "not enough memory to draw the preview of " + cellsText(s) + "; it was not written. ";
    if (!options.meshPreview) return lead + "Use fewer cells.";
    return lead + (options.maxError || options.fit
                       ? "Use fewer cells, a larger --max-error, or another --preview-mode."
                       : "Use fewer cells or another --preview-mode.");
}

}  // namespace

std::string outOfMemoryText(const Options& options, const GenerationSettings& settings,
                            MemoryUse use) {
    switch (use) {
        case MemoryUse::Heightfield:
            return "not enough memory to read the heightfield; nothing was written. Use a "
                   "smaller picture.";
        case MemoryUse::Level:
            return levelMemoryText(options, settings);
        case MemoryUse::Map:
            return "not enough memory to write the map of " + cellsText(settings) +
                   "; it was not written. Use fewer cells.";
        case MemoryUse::Preview:
            return previewMemoryText(options, settings);
    }
    return {};
}

}  // namespace morvane
