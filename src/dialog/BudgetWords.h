// How the dialog words a plan: the budget line below the level options, what "Fit to the
// limits" took, the question before writing a level the compiler would refuse (naming the
// remedy in the dialog's controls), and why a plan gave no level.
#pragma once

#include <string>

#include "dialog/LevelChoices.h"
#include "plan/LevelPlan.h"

namespace morvane {

// "Budget: brush sides 99% of 65,536, the tightest; all within the limits", or over a limit
// "Budget: over the limits: brushes 9,800 of 8,192". A fitted level's names what the fit
// cost ("Budget: fit bound by brush sides, 0.5% of the heights lost, 2,822 of 8,192 brushes
// kept; all within the limits"), and where it flattens the terrain for the level's drawn
// area says so instead of the all-clear, with what keeps the detail.
std::string budgetLine(const PlanResult& plan);

// "found 1.5" once Fit to the limits found its error; "none fits" when none does.
std::string fitFoundText(const PlanResult& plan);

// For "Details...": what Fit to the limits found and what it cost ("Fit to the limits: found
// 161.5, bound by bytes of light data (161 breaks them); up to 36.7% of the height range lost
// (161.5 of 440 units), ..."), and for a fit that flattens the terrain for its drawn area
// what would keep the detail; empty for a level not fitted.
std::string fitNote(const Level& level);

// "The compiler will refuse this level: ...\n\n<remedy>\n\nWrite it anyway?"
std::string refusalQuestion(const Level& level, const LevelChoices& choices);

// For "Details...": what a level too small or too rough leaves its starts ("Starts: little
// room, ..." with the remedy in the dialog's controls); empty where they have all they want.
std::string startsNote(const Level& level);

// Why Generate writes nothing for this plan.
std::string planProblemMessage(const PlanProblem& problem, const LevelChoices& choices);

// What the budget line says when memory ran out for the plan or for the pane.
std::string outOfMemoryBudgetLine(const LevelChoices& choices);

// Why Generate wrote nothing when memory ran out, and what would help.
std::string outOfMemoryMessage(const LevelChoices& choices);

}  // namespace morvane
