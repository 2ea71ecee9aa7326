// How the command line words what the plan finds: what the compiler would refuse (each
// with its numbers and a remedy in the command line's options), settings the map's 32-bit
// values cannot carry, and why a plan gave no level. The budget's words, which the dialog
// shows too, are the core's (LevelBudget).
#pragma once

#include <string>
#include <vector>

#include "cli/CommandLineOptions.h"
#include "model/SettingsRange.h"
#include "plan/LevelPlan.h"

namespace morvane {

// One line each, in the order the compiler would meet them.
std::vector<std::string> levelWarnings(const Options& options, const Level& level);

// What --fit found and what it cost: "--fit: --max-error 161.5 fits the compiler's limits,
// bound by bytes of light data (--max-error 161 breaks them); up to 31.6% of the height range
// lost (161.5 of 511 units), 1,343 of the full grid's 32,768 terrain brushes kept". For a
// fitted level only, as the two below.
std::string fitReport(const Level& level);
// For --summary: "Fit: bound by ...; up to ... lost (...)."
std::string fitSummary(const Level& level);
// The warning of a fit that flattens the terrain for the level's drawn area
// (fitFlattensForArea), with what keeps the detail; empty for any other fit.
std::string fitAreaWarning(const Level& level);

// What a mapper should know of the level although the compiler takes it, one line each.
std::vector<std::string> levelNotes(const Level& level);

// "--fields-x 3 x --units-x 1073741824 = 3221225472 would leave the 32-bit range of map
// values.": the value at fault, made of the options that give it.
std::string settingsRangeText(const SettingsRangeProblem& problem,
                              const GenerationSettings& settings, const HeightfieldImage& image);

// Why the plan gave no level. For NothingFits, levelWarnings() of the attempt say what
// stays broken.
std::string planProblemText(const PlanProblem& problem);

// What ran out of memory.
enum class MemoryUse {
    Heightfield,  // reading the picture
    Level,        // sampling and simplifying the terrain, composing and counting the level
    Map,          // writing the map
    Preview,      // drawing the preview
};

// Why nothing was written when memory ran out, and what would help, in one line.
std::string outOfMemoryText(const Options& options, const GenerationSettings& settings,
                            MemoryUse use);

}  // namespace morvane
