#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "Files.h"
#include "PlannedLevels.h"
#include "SettingsControls.h"
#include "StringSink.h"
#include "TestFolder.h"
#include "TestImages.h"
#include "dialog/GenerateCommand.h"
#include "plan/LevelPlan.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// What the dialog showed in one run: its messages, the names it proposed for the map, the
// progress bar's positions and the cursor.
struct Shown {
    std::vector<std::string> messages;
    std::vector<std::string> proposedNames;
    std::vector<std::size_t> namesProposedWhenAsked;  // one entry per question
    std::vector<int> progress;
    std::vector<int> progressWhileWaiting;
    int rangeResets = 0;
    int waitCursors = 0;
    bool waiting = false;

    // What every run leaves: the bar reset first and cleared at the end, the arrow cursor.
    void expectSettled() const {
        EXPECT_EQ(rangeResets, 1);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0);
        EXPECT_EQ(progress.back(), 0);
        EXPECT_FALSE(waiting);
    }
    // The positions the write showed under the wait cursor, the bar's clearing left out.
    std::vector<int> writeSteps() const {
        std::vector<int> steps;
        for (const int position : progressWhileWaiting) {
            if (position != 0) steps.push_back(position);
        }
        return steps;
    }
};

class FakeHost : public GenerateHost {
  public:
    void setProgress(int position) override {
        shown.progress.push_back(position);
        if (shown.waiting) shown.progressWhileWaiting.push_back(position);
    }
    void resetProgressRange() override { ++shown.rangeResets; }
    std::string heightfieldPath() override { return path; }
    std::string textureName() override { return texture; }
    const ControlValues& controls() override { return controlValues; }
    void showMessage(const std::string& text) override {
        shown.messages.push_back(text);
        // The user reads a message with the arrow cursor and the bar cleared.
        EXPECT_FALSE(shown.waiting) << text;
        EXPECT_EQ(shown.progress.empty() ? -1 : shown.progress.back(), 0) << text;
        if (whileMessageShows) whileMessageShows();
    }
    bool chooseOutputFile(std::string& name) override {
        shown.proposedNames.push_back(name);
        if (chosen.empty()) return false;
        name = chosen;
        return true;
    }
    void showWaitCursor(bool wait) override {
        EXPECT_NE(wait, shown.waiting);  // shown once, then taken back
        shown.waiting = wait;
        if (wait) ++shown.waitCursors;
    }
    bool writeRefusedLevel(const Level& level) override {
        EXPECT_FALSE(level.breaches.empty());
        shown.namesProposedWhenAsked.push_back(shown.proposedNames.size());
        return writeAnyway;
    }

    std::string path = "hills.tga";
    std::string texture = "e1u1/grass1_8";
    std::string chosen;  // empty: the user cancels
    bool writeAnyway = true;
    testing::StoredControlValues controlValues;
    std::function<void()> whileMessageShows;
    Shown shown;
};

using Messages = std::vector<std::string>;

class GenerateCommandTest : public ::testing::Test {
  protected:
    testing::TestFolder testFolder{"generate"};
    const fs::path& folder = testFolder.path();
    FakeHost host;
    GenerationSettings settings;
    HeightfieldImage image = testing::loadedImage(17, 17, std::vector<std::uint8_t>(289, 90));
};

// Each stops before the save dialog, with one message, the settings read all the same: the
// image's name first, then the texture's, then the settings' range.
TEST_F(GenerateCommandTest, MissingInputsStopWithOneMessageAfterReadingTheSettings) {
    const std::string textureUse =
        "Texture name can't be used in a map.\n\nThe map compiler reads a semicolon as the start "
        "of a comment.";
    const std::string range =
        "Settings out of range.\n\nFields X x Units X would leave the 32-bit range of map values.";
    const struct {
        const char* path;
        const char* texture;
        std::int32_t unitsX;
        std::string message;
    } cases[] = {
        {"", "", 99, "No heightfield image specified."},
        {"", "e1u1/doorbot", 99, "No heightfield image specified."},
        {"hills.tga", "", 99, "No texture name specified."},
        {"hills.tga", "e1u1/rock;2", 99, textureUse},
        {"hills.tga", "e1u1/rock;2", 1 << 30, textureUse},
        {"hills.tga", "e1u1/doorbot", 1 << 30, range},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        host.shown = {};
        host.path = c.path;
        host.texture = c.texture;
        host.controlValues.setNumber(NumberSetting::UnitsX, c.unitsX);
        settings = GenerationSettings{};
        EXPECT_FALSE(generateMap(host, settings, image));
        EXPECT_EQ(host.shown.messages, Messages{c.message});
        EXPECT_TRUE(host.shown.proposedNames.empty());
        EXPECT_EQ(host.shown.waitCursors, 0);
        host.shown.expectSettled();
        EXPECT_EQ(settings.unitsX, c.unitsX);
    }
}

// Before the texture's name too.
TEST_F(GenerateCommandTest, NoImageLoadedIsRefusedBeforeTheSaveDialog) {
    HeightfieldImage failedLoad;
    host.texture = "bad name";
    EXPECT_FALSE(generateMap(host, settings, failedLoad));
    EXPECT_EQ(host.shown.messages, Messages{"No heightfield image loaded."});
    EXPECT_TRUE(host.shown.proposedNames.empty());
    host.shown.expectSettled();
}

TEST_F(GenerateCommandTest, CancelWritesNothingAndProposesUntitledEveryTime) {
    for (int run = 0; run < 2; ++run) {
        host.shown = {};
        EXPECT_FALSE(generateMap(host, settings, image));
        EXPECT_EQ(host.shown.proposedNames, Messages{"untitled.map"});
        EXPECT_TRUE(host.shown.messages.empty());
        EXPECT_EQ(host.shown.waitCursors, 0);
        host.shown.expectSettled();
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

// The bar runs one row ahead of the write, under the wait cursor, and is cleared after it.
TEST_F(GenerateCommandTest, WritesTheMapWithProgressOneRowAhead) {
    host.controlValues.setNumber(NumberSetting::FieldsY, 8);
    host.chosen = (folder / "terrain").string();  // no extension is added
    EXPECT_TRUE(generateMap(host, settings, image));
    EXPECT_EQ(host.shown.proposedNames, Messages{"untitled.map"});
    EXPECT_EQ(host.shown.waitCursors, 1);
    EXPECT_EQ(host.shown.writeSteps(), (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100}));
    EXPECT_TRUE(host.shown.messages.empty());
    host.shown.expectSettled();
    testing::StringSink expected;
    ASSERT_TRUE(testing::writePlainMap(expected, settings, image, host.texture, nullptr));
    EXPECT_EQ(testing::readFile(host.chosen), expected.text);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Brushes past the compiler's 8,192 in a full grid of 70 x 70 cells: the user is asked first,
// and a No ends the command before the save dialog.
TEST_F(GenerateCommandTest, ALevelTheCompilerRefusesIsWrittenOnlyWhenTheUserAgrees) {
    host.controlValues.setNumber(NumberSetting::FieldsX, 70);
    host.controlValues.setNumber(NumberSetting::FieldsY, 70);
    host.chosen = (folder / "terrain.map").string();
    for (const bool agrees : {false, true}) {
        SCOPED_TRACE(agrees ? "yes" : "no");
        host.shown = {};
        host.writeAnyway = agrees;
        EXPECT_EQ(generateMap(host, settings, image), agrees);
        EXPECT_EQ(host.shown.namesProposedWhenAsked, std::vector<std::size_t>{0});
        EXPECT_EQ(host.shown.proposedNames, agrees ? Messages{"untitled.map"} : Messages{});
        EXPECT_EQ(fs::exists(host.chosen), agrees);
        host.shown.expectSettled();
    }
}

TEST(ProgressForRow, TruncatesTheShareOfRowsStarted) {
    const struct {
        std::int32_t fieldsY;
        std::vector<int> positions;
    } cases[] = {{3, {33, 66, 100}}, {200, {0, 1, 1, 2, 2, 3}}, {1, {100}}};
    for (const auto& c : cases) {
        for (std::size_t row = 0; row < c.positions.size(); ++row) {
            EXPECT_EQ(progressForRow(std::int32_t(row), c.fieldsY), c.positions[row]);
        }
    }
}

TEST_F(GenerateCommandTest, UncreatableFileIsReported) {
    host.chosen = (folder / "no-such-folder" / "terrain.map").string();
    EXPECT_FALSE(generateMap(host, settings, image));
    EXPECT_EQ(host.shown.messages,
              Messages{"Can't create file.\n\n" + host.chosen + "\n\nNo such file or directory"});
    host.shown.expectSettled();
}

// The heightfield chosen as the map's file, by its own name or another one, stays.
TEST_F(GenerateCommandTest, TheHeightfieldIsNeverReplacedByItsMap) {
    host.path = (folder / "hills.tga").string();
    std::ofstream(host.path, std::ios::binary) << "picture";
    fs::create_directory(folder / "sub");
    for (const fs::path& chosen : {fs::path(host.path), folder / "sub" / ".." / "hills.tga"}) {
        host.chosen = chosen.string();
        EXPECT_FALSE(generateMap(host, settings, image));
        EXPECT_EQ(host.shown.messages.back(),
                  "Can't replace file.\n\n" + host.chosen +
                      "\n\nThe file is the heightfield the map is made from.");
        EXPECT_EQ(testing::readFile(host.path), "picture");
    }
}

#ifndef _WIN32
TEST_F(GenerateCommandTest, FailedWriteIsReportedAndKeepsTheOldMap) {
    const fs::path target = folder / "terrain.map";
    std::ofstream(target, std::ios::binary) << "old map\r\n";
    host.chosen = target.string();
    host.controlValues.setNumber(NumberSetting::FieldsX, 60);
    host.controlValues.setNumber(NumberSetting::FieldsY,
                                 60);  // some 3 MB: more than the limit below

    // A file size limit makes writes fail part-way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &limited);
    std::ptrdiff_t filesWhileMessageShows = -1;
    host.whileMessageShows = [&] {
        filesWhileMessageShows =
            std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    const bool result = generateMap(host, settings, image);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result);
    // Shown with the arrow cursor and the bar cleared (FakeHost::showMessage).
    EXPECT_EQ(host.shown.messages, Messages{"Error while writing map file.\n\n" + target.string() +
                                            "\n\nFile too large"});
    EXPECT_EQ(host.shown.waitCursors, 1);
    host.shown.expectSettled();
    EXPECT_EQ(testing::readFile(target), "old map\r\n");
    EXPECT_EQ(filesWhileMessageShows, 1);  // the temporary is gone while the user reads
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(GenerateCommandTest, DeviceTargetIsWrittenDirectlyAndFailuresShow) {
    host.chosen = "/dev/full";
    EXPECT_FALSE(generateMap(host, settings, image));
    EXPECT_EQ(host.shown.messages,
              Messages{"Error while writing map file.\n\n/dev/full\n\nNo space left on device"});
    host.shown.expectSettled();
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}
#endif

}  // namespace
}  // namespace morvane
