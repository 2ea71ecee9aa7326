// How the dialog words a plan: the budget line below the level options, what "Fit to the
// limits" took, the question before writing a level the compiler would refuse (naming the
// remedy in the dialog's controls), and why a plan gave no level.
#pragma once

#include <string>

#include "plan/LevelPlan.h"
#include "dialog/LevelChoices.h"

namespace morvane {

// "Budget: brush sides 99% of 65,536, the tightest; all within the limits", or over a limit
// "Budget: over the limits: brushes 9,800 of 8,192".
std::string budgetLine(const PlanResult& plan);

// "found 1.5" once Fit to the limits found its error; "none fits" when none does.
std::string fitFoundText(const PlanResult& plan);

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
