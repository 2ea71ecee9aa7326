/*
 * Turns a finished plan, or the reason there is none, into the English the dialog shows: a
 * one-line budget, longer notes and message texts. Small helpers word one brush fault, one limit
 * breach or one remedy as a fragment without capital or full stop, and the list builders join
 * these, so that the short line and the long messages use the same words. Limit names and engine
 * formats come from the level's target profile. The functions keep no state and change nothing in
 * the plan; those that read a fit need a level that has one.
 */
#include "dialog/BudgetWords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "dialog/DecimalText.h"
#include "model/NumberText.h"
#include "plan/LevelBudget.h"

namespace morvane {
namespace {

std::string percentText(double share) {
    // Down, so that a level just inside a limit never reads as taking all of it.
    return std::to_string(static_cast<long long>(std::floor(share * 100))) + "%";
}

// Gives, for a limit of 8,192 that is a little over a third used, a text like "brushes 34% of
// 8,192, the tightest". An estimated figure gets "about" before the percentage, so that it doesn't
// pass for a count.
std::string tightestText(const LimitUse& use, const TargetProfile& limits) {
    const bool estimated = use.known == LimitCount::Known::Estimated;
    return std::string(limits[use.limit].name) + (estimated ? " about " : " ") +
           percentText(use.share) + " of " + groupedNumber(use.cap) + ", the tightest";
}

// Short, as the line has room for several: "brushes 9,800 of 8,192", "coordinates reach
// 4,480, must stay inside +-4,096" (the distance from the origin of the point furthest out:
// the world ends before its bound, so reaching the bound itself breaks it).
std::string breachText(const LimitBreach& breach, const TargetProfile& limits) {
    // Coordinates are a distance and not an amount, so "x of y" would misread. The sign is
    // dropped, as the furthest point may lie on the negative side: -4,480 reads "reach 4,480".
    if (breach.limit == CompilerLimit::Coordinates) {
        return std::string(limits[breach.limit].name) + " reach " +
               groupedNumber(std::llabs(breach.found)) + ", must stay inside +-" +
               groupedNumber(breach.cap);
    }
    const std::int64_t found = breach.found;
    // An estimate is worded as one even if moreThan is set too; only a breach that isn't estimated
    // can read "more than".
    const std::string words = breach.estimated  ? estimatedNumber(found)
                              : breach.moreThan ? "more than " + groupedNumber(found)
                                                : groupedNumber(found);
    return std::string(limits[breach.limit].name) + " " + words + " of " +
           groupedNumber(breach.cap);
}

// Names the setting at fault in the dialog's own terms, for refusalList() to join with the
// breaches. Only the steep tops need the level, for the number of misshapen brushes.
std::string faultText(BrushFault fault, const Level& level) {
    switch (fault) {
        case BrushFault::NoThickness:
            return "Units Z 0 gives brushes without thickness";
        case BrushFault::InsideOut:
            return "Units Z below 0 turns every brush inside out";
        case BrushFault::NoWidthX:
            return "Units X 0 gives brushes without width";
        case BrushFault::NoWidthY:
            return "Units Y 0 gives brushes without width";
        case BrushFault::MirroredX:
            return "Units X alone negative turns every brush inside out";
        case BrushFault::MirroredY:
            return "Units Y alone negative turns every brush inside out";
        case BrushFault::SteepTops:
            return groupedNumber(level.counts.problems.misshapen) +
                   " brushes with tops too steep for the compiler";
    }
    // Reached only by a value that no case names.
    return {};
}

// Faults with the same cure share one text word for word, which lets remedies() drop the repeat by
// comparing strings. The phrase starts in lower case and has no full stop, as remedies() adds
// both.
std::string faultRemedy(BrushFault fault) {
    switch (fault) {
        case BrushFault::NoThickness:
        case BrushFault::InsideOut:
            return "give Units Z 1 or more";
        case BrushFault::NoWidthX:
        case BrushFault::NoWidthY:
            return "give cells a size other than 0";
        case BrushFault::MirroredX:
        case BrushFault::MirroredY:
            return "make both Units X and Units Y negative, or neither";
        case BrushFault::SteepTops:
            return "give a smaller height span, larger cells or a Max error";
    }
    return {};
}

// Everything the compiler would refuse, in a line: "brushes 9,800 of 8,192; ...".
std::string refusalList(const Level& level) {
    std::vector<std::string> parts;
    // Brush faults come first, in the level's order, then the breaches in the order
    // breachesInTellingOrder() gives. With neither, the list is empty, so callers ask for it only
    // where the level is refused or an attempt failed.
    for (const BrushFault fault : level.brushFaults) parts.push_back(faultText(fault, level));
    for (const LimitBreach& breach : breachesInTellingOrder(level)) {
        parts.push_back(breachText(breach, level.profile()));
    }
    std::string list;
    for (const std::string& part : parts) list += (list.empty() ? "" : "; ") + part;
    return list;
}

// The larger format of the level's game, for a level its standard engines refuse; every
// limit but the texture name's length is larger there.
std::string largerEngineRemedy(const Level& level) {
    // False without any breach too, so a level refused for its brush faults alone gets no advice
    // to change engine: a larger format doesn't mend a brush turned inside out.
    const bool helps =
        std::any_of(level.breaches.begin(), level.breaches.end(),
                    [](const LimitBreach& b) { return b.limit != CompilerLimit::TextureName; });
    if (!helps) return "";
    const std::optional<Target>& larger = level.profile().larger;
    if (!larger) return "";
    // Begins with "or" because remedies() adds it last: a breach that gets this far has already
    // put a remedy of its own before it.
    return std::string("or choose ") + targetProfile(*larger).format + " as the engine";
}

// The limits named here get advice of their own, whatever the choices. The rest fall through to
// the advice on simplifying the terrain, which depends on what the user has already turned on.
std::string breachRemedy(const LimitBreach& breach, const Level& level,
                         const LevelChoices& choices) {
    switch (breach.limit) {
        case CompilerLimit::Entities:
            return "use fewer cells";
        case CompilerLimit::FacePoints:
            return "use fewer cells or smaller units";
        case CompilerLimit::TextureName:
            return "use a shorter texture name";
        case CompilerLimit::Coordinates:
            // Centring halves the reach of a level that starts at the origin: one from 0 to 6,000
            // runs from -3,000 to 3,000 instead. It is offered only where the level isn't centred
            // yet.
            return std::string(level.composition.centred
                                   ? ""
                                   : "turn on Game-ready level, which centres the level, or ") +
                   "use fewer cells or smaller units";
        default:
            break;
    }
    // Tested before maxError: with the fit on, advice to turn it on or to raise Max error by hand
    // would be out of place, which leaves fewer cells.
    if (choices.fit) return "use fewer cells";
    if (choices.maxError) {
        return "give a larger Max error, turn on Fit to the limits or use fewer cells";
    }
    return "turn on Fit to the limits or give a Max error to simplify the terrain, or use fewer "
           "cells";
}

// One sentence per remedy, each said once.
std::string remedies(const Level& level, const LevelChoices& choices) {
    std::vector<std::string> found;
    // Compares whole texts, so two breaches with the same cure add one sentence. The lists hold a
    // handful of entries, and the order of first mention is kept.
    const auto add = [&](std::string remedy) {
        if (std::find(found.begin(), found.end(), remedy) == found.end()) found.push_back(remedy);
    };
    for (const BrushFault fault : level.brushFaults) add(faultRemedy(fault));
    for (const LimitBreach& breach : level.breaches) add(breachRemedy(breach, level, choices));
    if (const std::string larger = largerEngineRemedy(level); !larger.empty()) add(larger);
    // "use fewer cells" is said by "use fewer cells or smaller units" too.
    std::vector<std::string> kept;
    for (const std::string& remedy : found) {
        const bool saidByAnother =
            std::any_of(found.begin(), found.end(), [&](const std::string& other) {
                // Drops a remedy that is the beginning of a longer one. The test for inequality is
                // needed, as a text is also a prefix of itself and would remove itself.
                return other != remedy && other.compare(0, remedy.size(), remedy) == 0;
            });
        if (!saidByAnother) kept.push_back(remedy);
    }
    std::string text;
    for (std::string& sentence : kept) {
        // The cast matters: toupper() is undefined for a negative char, which a byte past 127 can
        // be.
        sentence[0] = char(std::toupper(static_cast<unsigned char>(sentence[0])));
        text += (text.empty() ? "" : " ") + sentence + ".";
    }
    return text;
}

// "bytes of light data", or "steep tops" where only they broke finer; empty for a fit at 0.
std::string bindingWords(const Level& level) {
    // Needs a level with a fit, as do the other helpers that read level.fit without a test;
    // budgetLine() and fitNote() check for one before they call them.
    const FitOutcome& fit = *level.fit;
    if (!fit.finerBound) return "";
    const std::optional<CompilerLimit> limit = fitBindingLimit(fit);
    return limit ? level.profile()[*limit].name : "steep tops";
}

// What keeps the detail of a fit that flattens the terrain for its drawn area: "fewer
// Fields, smaller Units X/Y or the extended format".
std::string areaRemedy(const Level& level) {
    // The larger format is offered only where the profile has one; the advice on Fields and units
    // holds either way.
    const std::optional<Target>& larger = level.profile().larger;
    return larger
               ? "fewer Fields, smaller Units X/Y or " + std::string(targetProfile(*larger).format)
               : "fewer Fields or smaller Units X/Y";
}

// "fit bound by brush sides, 0.5% of the heights lost, 2,822 of 8,192 brushes kept".
std::string fitCostWords(const Level& level) {
    const FitOutcome& fit = *level.fit;
    const std::string binding = bindingWords(level);
    const double loss = fitHeightLoss(fit);
    // With no binding limit the text reads "fit with no height lost, 900 of 900 brushes kept";
    // with one, its name and a comma take the place of "with".
    return "fit " + (binding.empty() ? "with " : "bound by " + binding + ", ") +
           (loss == 0 ? "no height lost" : shareText(loss) + " of the heights lost") + ", " +
           groupedNumber(fit.brushesKept) + " of " + groupedNumber(fit.fullGridBrushes) +
           " brushes kept";
}

// A fitted level's line: its cost, or for one flattened for its drawn area what keeps
// the detail instead of the limits' all-clear.
std::string fittedLine(const Level& level) {
    const FitOutcome& fit = *level.fit;
    if (!fitFlattensForArea(fit))
        return "Budget: " + fitCostWords(level) + "; all within the limits";
    return "Budget: fit to " + bindingWords(level) + " loses " + shareText(fitHeightLoss(fit)) +
           " of the heights; " + areaRemedy(level) + " would keep them";
}

// The last paragraph of a message: what the dialog's budget line says of it.
std::string lastParagraph(const std::string& message) {
    // The 2 skips both line breaks. A message of a single paragraph is returned whole.
    const std::size_t at = message.rfind("\n\n");
    return at == std::string::npos ? message : message.substr(at + 2);
}

}  // namespace

// The order of the tests matters. A cancelled plan or one with a problem is answered first, and
// only then is plan.level read, without a test: a plan that is neither must hold a level.
std::string budgetLine(const PlanResult& plan) {
    if (plan.cancelled()) return "Budget: the plan was stopped; \"Preview\" plans it again";
    if (plan.problem) {
        const PlanProblem& problem = *plan.problem;
        // Lists what the last attempt still breaks, without the remedies that planProblemMessage()
        // adds, as this has to stay on one line.
        if (problem.failure == PlanFailure::NothingFits && problem.attempt) {
            return "Budget: no Max error fits the limits; " + refusalList(*problem.attempt);
        }
        // Short, as the line has room for one line; Generate's box says why.
        if (problem.failure == PlanFailure::TooNarrow) {
            return "Budget: too narrow, " + groupedNumber(problem.value) + " units across of " +
                   groupedNumber(problem.limit) + " or more; use more Fields or larger Units";
        }
        // For settings out of range this leaves out the heading "Settings out of range." and shows
        // the reason below it. Empty choices will do: the message reads them only for a failed fit
        // with an attempt, which has returned above.
        return "Budget: " + lastParagraph(planProblemMessage(problem, LevelChoices{}));
    }
    const Level& level = *plan.level;
    if (!level.terrain) return "Budget: a grid without cells, an empty world";
    // Comes before the fit, so that a fitted level which is still refused, say for a texture name
    // too long, shows its breaches and not the cost of its fit.
    if (!level.compiles()) return "Budget: over the limits: " + refusalList(level);
    if (level.fit) return fittedLine(level);
    const std::optional<LimitUse> tightest = tightestLimit(level);
    return "Budget: " + (tightest ? tightestText(*tightest, level.profile()) : std::string()) +
           "; all within the limits";
}

// Empty where there is no fit to tell of: a level planned without one, or a plan that failed for
// another reason.
std::string fitFoundText(const PlanResult& plan) {
    if (plan.level && plan.level->fit) return "found " + decimalText(plan.level->fit->maxError);
    if (plan.problem && plan.problem->failure == PlanFailure::NothingFits) return "none fits";
    return "";
}

std::string fitNote(const Level& level) {
    if (!level.fit) return "";
    const FitOutcome& fit = *level.fit;
    std::string note = "Fit to the limits: found " + decimalText(fit.maxError);
    // The finer bound is the one that did not do, and shows why the fit went no lower: "found 12,
    // bound by brush sides (11.5 breaks them)". Where no limit was broken there, steep tops were
    // what remained, hence "leaves some".
    if (fit.finerBound) {
        note += ", bound by " + bindingWords(level) + " (" + decimalText(*fit.finerBound) +
                (fitBindingLimit(fit) ? " breaks them)" : " leaves some)");
    }
    const double loss = fitHeightLoss(fit);
    // Widened before the subtraction, which could overflow 32 bits: 2,000,000,000 less
    // -2,000,000,000 is 4,000,000,000.
    const std::int64_t range = std::int64_t(fit.highest) - fit.lowest;
    // The loss in units is capped at the range, as terrain can't lose more height than it has: a
    // bound of 50 on terrain 32 units high reads "32 of 32 units".
    note += loss == 0 ? "; no height lost"
                      : "; up to " + shareText(loss) + " of the height range lost (" +
                            decimalText(std::min(fit.maxError, double(range))) + " of " +
                            groupedNumber(range) + " units)";
    note += ", " + groupedNumber(fit.brushesKept) + " of the full grid's " +
            groupedNumber(fit.fullGridBrushes) + " terrain brushes kept.";
    if (!fitFlattensForArea(fit)) return note;
    std::string limit = bindingWords(level);
    limit[0] = char(std::toupper(static_cast<unsigned char>(limit[0])));
    return note + " " + limit +
           " grow with the level's drawn area, which no Max error shrinks much: " +
           areaRemedy(level) + " would keep the detail.";
}

std::string refusalQuestion(const Level& level, const LevelChoices& choices) {
    // Three paragraphs: what is refused, what would help, and the question. It makes sense only
    // for a level with a fault or a breach, since both lists are empty otherwise.
    return "The compiler will refuse this level: " + refusalList(level) + ".\n\n" +
           remedies(level, choices) + "\n\nWrite it anyway?";
}

std::string startsNote(const Level& level) {
    const LevelComposition& c = level.composition;
    // An empty note means there is nothing to say: the level has no entities, or its starts lack
    // nothing.
    if (c.entities.empty()) return "";
    const std::string shortOf = startsShortOf(c);
    if (shortOf.empty()) return "";
    // The advice depends on which way room is short. Terrain narrower than the player's roomy
    // width needs more Fields or larger X and Y units; if it is wide enough, its height is what
    // takes the room.
    return "Starts: little room, " + shortOf + " (" + startsWant() + "). " +
           (terrainNarrowest(level.settings) <
                    roomyLevelWidth(gameProfile(level.profile().game).player)
                ? "Use more Fields or larger Units X and Y."
                : "Use a smaller Z hi, larger Units or a Max error.");
}

// The cases that return are complete messages. NothingFits leaves the switch instead, because its
// text is put together below from what the last attempt broke.
std::string planProblemMessage(const PlanProblem& problem, const LevelChoices& choices) {
    switch (problem.failure) {
        case PlanFailure::LeavesThirtyTwoBits:
            return "Settings out of range.\n\nThe shifted terrain or its hull would leave the "
                   "32-bit range of map values.";
        case PlanFailure::HeadroomTooSmall:
            return "Settings out of range.\n\nThe room above the terrain must be at least " +
                   std::to_string(problem.limit) + " units: " + roomReason(problem.game, true) +
                   ".";
        case PlanFailure::TooNarrow:
            return "Settings out of range.\n\nA game-ready level must be at least " +
                   groupedNumber(problem.limit) + " units across, and this one is " +
                   groupedNumber(problem.value) + ": " + roomReason(problem.game, false) +
                   ". Use more Fields or larger Units X and Y.";
        case PlanFailure::CompilerFailed:
            return "The compiler could not judge the level.\n\n" + problem.compilerFile + ": " +
                   problem.compilerFault + ".\n\nNothing was written.";
        case PlanFailure::NothingFits:
            break;
    }
    std::string text = "No Max error brings the level within the compiler's limits";
    if (problem.attempt) {
        const Level& attempt = *problem.attempt;
        text += attempt.terrain
                    ? " (at " + decimalText(problem.boundTried) + " it still breaks them)"
                    : "";
        // The same list and remedies as in refusalQuestion(), worked out for the attempt, so a
        // failed fit names the limits that are still broken.
        text += ": " + refusalList(attempt) + ".\n\n" + remedies(attempt, choices);
    } else {
        text += ".";
    }
    return text + "\n\nNothing was written.";
}

namespace {

// A simplified level holds a few numbers per vertex at any bound, and a mesh that a larger
// bound makes smaller where the terrain is rough; a fit starts at 0, where the mesh is
// largest.
std::string memoryRemedy(const LevelChoices& choices) {
    // A phrase that can stand before "would help", as both callers put it there. The fit is tested
    // first, since its advice is to replace it with a bound of the user's own, whatever maxError
    // holds.
    if (choices.fit) return "fewer cells, or a Max error of your own instead of Fit to the limits";
    if (choices.maxError) return "fewer cells, or a larger Max error where the terrain is rough";
    return "fewer cells";
}

}  // namespace

// Needs only the choices and no plan, so it can be worded when planning ran out of memory and left
// no level to describe.
std::string outOfMemoryBudgetLine(const LevelChoices& choices) {
    return "Budget: not enough memory for this level; " + memoryRemedy(choices) + " would help";
}

std::string outOfMemoryMessage(const LevelChoices& choices) {
    std::string remedy = memoryRemedy(choices);
    // The remedy opens a sentence here, while the budget line has it after a semicolon in lower
    // case. memoryRemedy() never returns an empty text, so there is a first letter to change.
    remedy[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(remedy[0])));
    return "There is not enough memory for this level; nothing was written.\n\n" + remedy +
           " would help.";
}

}  // namespace morvane
