/*
 * Carries out the Generate command as a chain of checks, each of which can end the run, so that
 * writing starts only with a level in hand and a name chosen. The checks of texts and settings
 * come before the planning, and the output name is asked for only once there is a level to write.
 * The map then goes through an AtomicFileOutput, which is opened, filled, and either committed or
 * discarded.
 */
#include "dialog/GenerateCommand.h"

#include "dialog/SettingsRangeMessage.h"
#include "games/TextureNames.h"
#include "mapfile/AtomicFileOutput.h"
#include "plan/LevelPlan.h"

namespace morvane {

PlanResult GenerateHost::planLevelFor(const HeightfieldImage& image,
                                      const GenerationSettings& settings,
                                      const std::string& texture) {
    return planLevel(image, levelRequest(settings, texture));
}

void GenerateHost::showPlanProblem(const PlanProblem&) {
    showMessage("Settings out of range.");
}

int progressForRow(std::int32_t row, std::int32_t fieldsY) {
    // The sum and product are made in double, so a large row cannot overflow. With 4 rows, row 0
    // gives 25 and row 3 gives 100; fieldsY must not be 0.
    return static_cast<int>((static_cast<double>(row) + 1.0) * 100.0 / fieldsY);
}

namespace {

// The message's first paragraph: which part of the output failed.
std::string failureMessage(const AtomicFileOutput& output, const std::string& outputName) {
    // This lead stands for a failure at any step other than Create and Replace.
    const char* lead = "Error while writing map file.";
    if (output.failedStep() == OutputStep::Create) lead = "Can't create file.";
    if (output.failedStep() == OutputStep::Replace) lead = "Can't replace file.";
    return std::string(lead) + "\n\n" + outputName + "\n\n" + output.errorText();
}

bool writeMapFile(GenerateHost& host, const Level& level, const std::string& outputName) {
    AtomicFileOutput output(outputName);
    if (!output.open()) {
        host.showMessage(failureMessage(output, outputName));
        return false;
    }
    host.showWaitCursor(true);
    const auto rowStarted = [&](std::int32_t row) {
        host.setProgress(progressForRow(row, level.settings.fieldsY));
    };
    const bool written = writeLevel(output.sink(), level, rowStarted);
    // Commit is tried only after a complete write, so a level cut short by an error is discarded
    // instead.
    const bool committed = written && output.commit();
    if (!committed) output.discard();  // gone before the message, which waits for the user
    host.setProgress(0);
    host.showWaitCursor(false);
    if (!committed) {
        host.showMessage(failureMessage(output, outputName));
        return false;
    }
    return true;
}

// Empty when a map can be written: the image, then the texture name, then the settings' range.
std::string mapInputProblem(const GenerationSettings& settings, const HeightfieldImage& image,
                            const std::string& texture, Game game) {
    if (!image.loaded) return "No heightfield image loaded.";
    if (std::string problem = gameTextureNameProblem(texture, gameProfile(game));
        !problem.empty()) {
        return problem;
    }
    const std::optional<SettingsRangeProblem> range = settingsRangeProblem(settings, image);
    return range ? settingsRangeMessage(*range) : std::string();
}

}  // namespace

bool generateMap(GenerateHost& host, GenerationSettings& settings, const HeightfieldImage& image) {
    host.setProgress(0);
    host.resetProgressRange();
    const std::string path = host.heightfieldPath();
    const std::string texture = host.textureName();
    readSettings(host.controls(), settings);
    if (path.empty()) {
        host.showMessage("No heightfield image specified.");
        return false;
    }
    if (texture.empty()) {
        host.showMessage("No texture name specified.");
        return false;
    }
    std::string problem = mapInputProblem(settings, image, texture, host.game());
    // The host's own options are looked at only once the basic inputs pass, so the user gets one
    // message at a time.
    if (problem.empty()) problem = host.levelInputProblem();
    if (!problem.empty()) {
        host.showMessage(problem);
        return false;
    }
    const PlanResult plan = host.planLevelFor(image, settings, texture);
    if (plan.cancelled()) return false;  // the user stopped it: nothing to say
    if (!plan.level) {
        host.showPlanProblem(*plan.problem);
        return false;
    }
    // The host is asked only about a level that does not compile; false ends the run with no
    // message from here.
    if (!plan.level->compiles() && !host.writeRefusedLevel(*plan.level)) return false;
    std::string outputName = "untitled.map";
    if (!host.chooseOutputFile(outputName)) return false;
    // The name is known only now, and the test must come before writeMapFile, or the map could
    // replace its own source image.
    if (replacesFile(outputName, path)) {
        host.showMessage("Can't replace file.\n\n" + outputName +
                         "\n\nThe file is the heightfield the map is made from.");
        return false;
    }
    return writeMapFile(host, *plan.level, outputName);
}

}  // namespace morvane
