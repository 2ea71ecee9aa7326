// The dialog's words for a plan: the budget line, the question before writing a level the
// compiler refuses with the remedy in the dialog's own controls, and a fit that finds none.
#include <gtest/gtest.h>

#include "TestImages.h"
#include "dialog/BudgetWords.h"
#include "dialog/DecimalText.h"
#include "model/NumberText.h"

namespace morvane {
namespace {

// The exact percentages, brush counts and error bounds expected below are worked out from this one
// image, so a change to its size or to the third argument of makeNoise means finding those figures
// anew.
HeightfieldImage noiseImage() {
    const tools::Heightmap noise = tools::makeNoise(64, 64, 7);
    return testing::loadedImage(noise.width, noise.height, noise.pixels);
}

// One row of a test table. The single cells and units values serve both X and Y, so a full grid
// has 2 x cells x cells terrain brushes (10 cells give 200, 64 give 8,192, 70 give 9,800) and is
// cells x units wide. The last two members have defaults, so that a row may stop after its
// choices.
struct Case {
    const char* name;
    std::int32_t cells, units, unitsZ;
    LevelChoices choices;
    // A row for another target has to name a texture of its own, as the Quake 1 one does.
    const char* texture = "e1u1/c_met11_2";
    // Raised to 3000 over cells 2 units wide, it is what makes tops too steep.
    std::int32_t zHigh = 200;
};

// The case goes through levelRequestFor, with whatever it doesn't name, such as zLow, left as
// initialSettings gives it. A changed default can therefore shift the figures expected in these
// tests.
PlanResult planOf(const HeightfieldImage& image, const Case& c) {
    GenerationSettings s = initialSettings();
    s.fieldsX = s.fieldsY = c.cells;
    s.unitsX = s.unitsY = c.units;
    s.unitsZ = c.unitsZ;
    s.zHigh = c.zHigh;
    return planLevel(image, levelRequestFor(s, c.texture, c.choices, 1));
}

// Max error is left unset, so the bound a plan reports is the one the fit found and not one given
// to it.
LevelChoices fitted() {
    LevelChoices choices;
    choices.fit = true;
    return choices;
}

// Fit stays off here: a level that breaks a limit keeps its full grid and reports the breach.
LevelChoices gameReady() {
    LevelChoices choices;
    choices.gameReady = true;
    return choices;
}

// A text shorter than the start compares unequal, since compare clamps the length to what is
// there. An empty start matches whatever the text is, so a caller that expects an empty text has
// to check that separately.
bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The size is compared first because the subtraction is unsigned: with a text shorter than the end
// it would wrap to a huge position, and compare would throw instead of giving false.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The figures follow from the rows: 10 cells of 64 units reach 640, which is 15.6% of 4,096 and
// shown cut to 15%; 70 cells reach 4,480 and make 9,800 brushes, so two limits are named on one
// line; 2 cells of 16 are the 32 units called too narrow. Units Z 0 stays broken under a fit too,
// as no Max error gives a brush thickness.
TEST(BudgetWords, TheLineNamesTheTightestLimitOrEveryOneBroken) {
    const HeightfieldImage image = noiseImage();
    const struct {
        Case plan;
        const char* line;  // the line begins so
    } cases[] = {
        {{"small", 10, 64, 8, {}},
         "Budget: coordinates 15% of 4,096, the tightest; all within the limits"},
        {{"too many brushes", 70, 64, 8, {}},
         "Budget: over the limits: coordinates reach 4,480, must stay inside +-4,096; brushes "
         "9,800 of 8,192"},
        {{"flat brushes", 10, 64, 0, {}},
         "Budget: over the limits: Units Z 0 gives brushes without thickness"},
        {{"nothing fits", 10, 64, 0, fitted()},
         "Budget: no Max error fits the limits; Units Z 0 gives brushes without thickness"},
        {{"too narrow", 2, 16, 8, gameReady()},
         "Budget: too narrow, 32 units across of 48 or more; use more Fields or larger Units"},
        {{"steep tops", 10, 2, 8, {}, "e1u1/c_met11_2", 3000},
         "Budget: over the limits: 3 brushes with tops too steep for the compiler"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan.name);
        // Only the beginning is compared, so the whole line is printed on a failure. The plan for
        // that message is made again, but only then: the streamed part isn't evaluated when the
        // check holds.
        EXPECT_TRUE(startsWith(budgetLine(planOf(image, c.plan)), c.line))
            << budgetLine(planOf(image, c.plan));
    }
}

// The grid is 64 x 48 = 3,072 units wide, inside 4,096, so its coordinates don't rule out a fit,
// while its 8,192 brushes leave the fit something to simplify. The text beside the field has three
// forms: the error found, "none fits" when the search fails, and nothing when no fit was asked
// for.
TEST(BudgetWords, FitToTheLimitsShowsTheErrorItFound) {
    const HeightfieldImage image = noiseImage();
    const PlanResult plan = planOf(image, {"fitted", 64, 48, 8, fitted()});
    // An ASSERT, as the lines below read through both level and fit, and an EXPECT would go on
    // into an empty one.
    ASSERT_TRUE(plan.level && plan.level->fit);
    EXPECT_GT(plan.level->fit->maxError, 0);
    // The expected text is built from the plan's own error, so this check holds the wording and
    // leaves the number free to move.
    EXPECT_EQ(fitFoundText(plan), "found " + decimalText(plan.level->fit->maxError));
    const std::string line = budgetLine(plan);
    EXPECT_TRUE(endsWith(line, "; all within the limits")) << line;
    EXPECT_EQ(fitFoundText(planOf(image, {"nothing fits", 10, 64, 0, fitted()})), "none fits");
    EXPECT_EQ(fitFoundText(planOf(image, {"not fitted", 10, 64, 8, {}})), "");
}

// The target is a parameter because the advice depends on it: the default one can suggest the
// extended format, while a level already in that format is only told to use fewer Fields or
// smaller units.
LevelChoices fittedGameReady(Target target = kDefaultTarget) {
    LevelChoices choices = fitted();
    choices.gameReady = true;
    choices.target = target;
    return choices;
}

// What a fit cost, on the line and in Details; where a limit that grows with the drawn area
// binds at more than 5% of the heights lost, what keeps the detail instead of the all-clear.
TEST(BudgetWords, TheLineAndDetailsSayWhatTheFitCost) {
    const HeightfieldImage image = noiseImage();
    const struct {
        Case plan;
        const char *line, *note;  // the budget line; Details' fit note from its bound on
    } cases[] = {
        {{"light data", 64, 96, 8, fittedGameReady(), "e1u1/c_met11_2", 512},
         "Budget: fit to bytes of light data loses 25.0% of the heights; fewer Fields, smaller "
         "Units X/Y or the extended format would keep them",
         "128, bound by bytes of light data (127.5 breaks them); up to 25.0% of the height "
         "range lost (128 of 511 units), 1,297 of the full grid's 8,192 terrain brushes kept. "
         "Bytes of light data grow with the level's drawn area, which no Max error shrinks "
         "much: fewer Fields, smaller Units X/Y or the extended format would keep the detail."},
        // No larger format to suggest.
        {{"light data, extended", 16, 3560, 8, fittedGameReady(Target::Quake2Extended),
          "e1u1/c_met11_2", 8000},
         "Budget: fit to bytes of light data loses 17.4% of the heights; fewer Fields or "
         "smaller Units X/Y would keep them",
         "1129, bound by bytes of light data (1128.5 breaks them); up to 17.4% of the height "
         "range lost (1129 of 6,483 units), 187 of the full grid's 512 terrain brushes kept. "
         "Bytes of light data grow with the level's drawn area, which no Max error shrinks "
         "much: fewer Fields or smaller Units X/Y would keep the detail."},
        // More than 5% lost, to a limit an error bound does shrink.
        {{"leaf brushes", 64, 40, 8, fittedGameReady(), "e1u1/c_met11_2", 512},
         "Budget: fit bound by leaf brushes, 8.5% of the heights lost, 4,937 of 8,192 brushes "
         "kept; all within the limits",
         "43.5, bound by leaf brushes (43 breaks them); up to 8.5% of the height range lost "
         "(43.5 of 511 units), 4,937 of the full grid's 8,192 terrain brushes kept."},
        {{"steep tops", 32, 2, 8, fitted(), "e1u1/c_met11_2", 3000},
         "Budget: fit bound by steep tops, 32.8% of the heights lost, 201 of 2,048 brushes "
         "kept; all within the limits",
         "834, bound by steep tops (833.5 leaves some); up to 32.8% of the height range lost "
         "(834 of 2,543 units), 201 of the full grid's 2,048 terrain brushes kept."},
        {{"nothing binds", 10, 64, 8, fitted()},
         "Budget: fit with no height lost, 200 of 200 brushes kept; all within the limits",
         "0; no height lost, 200 of the full grid's 200 terrain brushes kept."},
    };
    // The numbers in a row hang together: a bound of 128 over a range of 511 units is 25.0% lost,
    // and 43.5 over 511 is 8.5%. The bound said to break the limit lies half a unit below the one
    // found, as 127.5 does below 128. With a bound of 0 nothing binds, so no such neighbour is
    // named and 200 of 200 brushes stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan.name);
        const PlanResult plan = planOf(image, c.plan);
        ASSERT_TRUE(plan.level && plan.level->fit);
        // Compared whole, unlike the lines of the first test, so that nothing can follow the
        // advice: the light data rows must not end in "all within the limits".
        EXPECT_EQ(budgetLine(plan), c.line);
        EXPECT_EQ(fitNote(*plan.level), "Fit to the limits: found " + std::string(c.note));
    }
    // The plan is a temporary that lives to the end of the statement, long enough for fitNote to
    // read its level.
    EXPECT_EQ(fitNote(*planOf(image, {"not fitted", 10, 64, 8, {}}).level), "");
}

// Details names what a small or rough level leaves its starts, with the remedy in the
// dialog's controls, and says nothing of starts with all the room they want.
TEST(BudgetWords, DetailsNameStartsWithLittleRoom) {
    const HeightfieldImage image = noiseImage();
    // The roomy level is 32 x 64 = 2,048 units a side. The small one is 384, less than the 512 a
    // start wants to walk. The last row has that same size without the game-ready choice and gets
    // no note.
    const struct {
        Case plan;
        const char *begins, *ends;  // the note; empty for none
    } cases[] = {
        {{"roomy", 32, 64, 8, gameReady()}, "", ""},
        {{"small", 6, 64, 8, gameReady()},
         "Starts: little room, one can walk only ",
         " units away (a start wants 128 units to every wall and 512 to walk). Use more Fields "
         "or larger Units X and Y."},
        {{"not sealed", 6, 64, 8, {}}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan.name);
        const PlanResult plan = planOf(image, c.plan);
        ASSERT_TRUE(plan.level);
        const std::string note = startsNote(*plan.level);
        // The distance between the two parts depends on the terrain and is left open, so a change
        // of the walk's figure alone doesn't fail this.
        EXPECT_TRUE(startsWith(note, c.begins) && endsWith(note, c.ends)) << note;
        // Needed for the rows without a note: their empty begins and ends match whatever text
        // there is, so the line above would pass even if a note appeared.
        EXPECT_EQ(note.empty(), std::string(c.begins).empty()) << note;
    }
}

// Each remedy in the dialog's controls, said once, whichever limits call for it.
TEST(BudgetWords, TheQuestionNamesWhatIsBrokenAndTheRemedy) {
    const HeightfieldImage image = noiseImage();
    // Two limits break at once, and fewer cells would help with both. With neither fit nor
    // game-ready chosen, the question can offer both switches.
    const PlanResult tooMany = planOf(image, {"too many", 70, 64, 8, {}});
    // A plan over the limits still holds a level, since the user may choose to write it. Only a
    // plan without one carries a problem instead.
    ASSERT_TRUE(tooMany.level);
    EXPECT_EQ(refusalQuestion(*tooMany.level, {}),
              "The compiler will refuse this level: coordinates reach 4,480, must stay inside "
              "+-4,096; brushes 9,800 of "
              "8,192.\n\nTurn on Fit to the limits or "
              "give a Max error to simplify the terrain, or use fewer cells. Turn on Game-ready "
              "level, which centres the level, or use fewer cells or smaller units. Or choose "
              "the extended format as the engine.\n\nWrite it anyway?");
    // The same choices go to the plan and to the question, as in the dialog. Only the thickness is
    // broken here, so the remedy is Units Z alone, with no word of cells, fitting or another
    // engine.
    LevelChoices simplified;
    simplified.maxError = 8;
    const PlanResult flat = planOf(image, {"flat", 10, 64, 0, simplified});
    ASSERT_TRUE(flat.level);
    EXPECT_EQ(refusalQuestion(*flat.level, simplified),
              "The compiler will refuse this level: Units Z 0 gives brushes without "
              "thickness.\n\nGive Units Z 1 or more.\n\nWrite it anyway?");
    // The same 70 x 64 level as the first, for another target. Only the end is checked, where the
    // larger format has a different name: BSP2 instead of the extended format.
    LevelChoices quake1;
    quake1.target = Target::Quake1;
    const PlanResult wide = planOf(image, {"quake 1", 70, 64, 8, quake1, "wgrass1_1"});
    ASSERT_TRUE(wide.level);
    EXPECT_TRUE(endsWith(refusalQuestion(*wide.level, quake1),
                         " Or choose the BSP2 format as the engine.\n\nWrite it anyway?"))
        << refusalQuestion(*wide.level, quake1);
}

// At 70 x 64 = 4,480 the coordinates are out of range whatever the Max error, as simplifying the
// terrain doesn't make it narrower.
TEST(BudgetWords, AFitThatFindsNoneWritesNothing) {
    const HeightfieldImage image = noiseImage();
    const PlanResult plan = planOf(image, {"too many fitted", 70, 64, 8, fitted()});
    ASSERT_TRUE(plan.problem);
    const std::string message = planProblemMessage(*plan.problem, fitted());
    EXPECT_TRUE(
        startsWith(message,
                   "No Max error brings the level within the compiler's limits (at 0 it "
                   "still breaks them): coordinates reach 4,480, must stay inside +-4,096.\n\n"))
        << message;
    // The bounds are found before the terrain is simplified: no count is there to name.
    EXPECT_NE(message.find("\n\nTurn on Game-ready level, which centres the level"),
              std::string::npos)
        << message;
    // This message only informs, so it closes with a statement where refusalQuestion asks whether
    // to write anyway.
    EXPECT_TRUE(endsWith(message, "\n\nNothing was written.")) << message;

    // Centred, the bounds' remedy says the count's too: said once.
    LevelChoices centred = fitted();
    // Centring halves the reach, so 70 cells would now pass at 2,240. The test doubles them: 140 x
    // 64 = 8,960 units, 4,480 to either side, which is past 4,096 again.
    centred.gameReady = true;
    const PlanResult wide = planOf(image, {"too wide fitted", 140, 64, 8, centred});
    ASSERT_TRUE(wide.problem);
    const std::string once = planProblemMessage(*wide.problem, centred);
    EXPECT_NE(once.find("\n\nUse fewer cells or smaller units."), std::string::npos) << once;
    // The full stop matters in this search: the longer remedy goes on after "cells", so only the
    // count's own shorter sentence could match.
    EXPECT_EQ(once.find("Use fewer cells."), std::string::npos) << once;
}

// With the mapper's compiler, the line tells what its compile found: its own counts' tightest
// share, its words where it refused the level, or why it could not judge it.
TEST(BudgetWords, TheLineSaysWhatTheCompilerFound) {
    const HeightfieldImage image = noiseImage();
    // Not const, as the verdicts are set on its level by hand and no compiler runs. By its own
    // estimate this level would show coordinates at 15%, which must give way to what the compile
    // found.
    PlanResult plan = planOf(image, {"compiled", 10, 64, 8, {}});
    ASSERT_TRUE(plan.level);
    CompileVerdict verdict;
    verdict.compiled = true;
    verdict.counts = CompiledLevel{};
    verdict.counts->brushes = 300;
    // 49,152 of 65,536 is 75%, while 300 brushes of 8,192 are under 4%, so the sides must be
    // picked as the tightest.
    verdict.counts->brushSides = 49152;
    plan.level->compiled = verdict;
    EXPECT_EQ(budgetLine(plan),
              "Budget: compiled, brush sides 75% of 65,536, the tightest; all within the limits");

    // Started afresh, so that the counts and the compiled flag of the first verdict don't stay
    // beside the refusal.
    verdict = CompileVerdict{};
    verdict.refusal = "MAX_MAP_BRUSHES";
    plan.level->compiled = verdict;
    EXPECT_EQ(budgetLine(plan), "Budget: the compiler refuses it: MAX_MAP_BRUSHES");
    // The limit is recognised by its name in the compiler's words and brings the remedy an
    // estimated excess of brushes would. The opening says "refused" where the estimate can only
    // say "will refuse".
    EXPECT_EQ(refusalQuestion(*plan.level, {}),
              "The compiler refused this level: MAX_MAP_BRUSHES\n\nTurn on Fit to the limits or "
              "give a Max error to simplify the terrain, or use fewer cells.\n\nWrite it anyway?");

    // A level open to the void leaks: the game-ready level's hull seals it.
    verdict.refusal = "WARNING: MAP LEAKED";
    // Set on the level again after the edit. With a leak the remedy follows the new words, and the
    // advice on brushes is gone.
    plan.level->compiled = verdict;
    EXPECT_EQ(refusalQuestion(*plan.level, {}),
              "The compiler refused this level: WARNING: MAP LEAKED\n\nTurn on Game-ready level, "
              "which seals the level in a hull.\n\nWrite it anyway?");

    PlanProblem fault{PlanFailure::CompilerFailed};
    fault.compilerFile = "C:\\tools\\q2tool.exe";
    fault.compilerFault = "the compiler cannot be run: Bad EXE format.";
    // A failed compiler leaves no level, so budgetLine has to work from the problem alone. It
    // shortens the path to q2tool.exe to fit one line, while the message box below gives it in
    // full.
    const PlanResult failed{std::nullopt, fault};
    EXPECT_EQ(budgetLine(failed),
              "Budget: the compiler could not judge the level: q2tool.exe: "
              "the compiler cannot be run: Bad EXE format.");
    EXPECT_EQ(planProblemMessage(fault, {}),
              "The compiler could not judge the level.\n\nC:\\tools\\q2tool.exe: the compiler "
              "cannot be run: Bad EXE format.\n\nNothing was written.");
}

}  // namespace
}  // namespace morvane
