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
#include "StringSink.h"
#include "TestFolder.h"
#include "TestImages.h"
#include "dialog/GenerateCommand.h"
#include "plan/LevelPlan.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Records what the dialog would show, in order.
class FakeHost : public GenerateHost {
  public:
    void setProgress(int position) override {
        events.push_back("progress " + std::to_string(position));
    }
    void resetProgressRange() override { events.push_back("range 0..100"); }
    std::string heightfieldPath() override { return path; }
    std::string textureName() override { return texture; }
    const ControlValues& controls() override { return controlValues; }
    void showMessage(const std::string& text) override {
        events.push_back("message " + text);
        if (whileMessageShows) whileMessageShows();
    }
    bool chooseOutputFile(std::string& name) override {
        events.push_back("choose " + name);
        if (chosen.empty()) return false;
        name = chosen;
        return true;
    }
    void showWaitCursor(bool waiting) override {
        events.push_back(waiting ? "cursor wait" : "cursor arrow");
    }
    bool writeRefusedLevel(const Level& level) override {
        events.push_back("ask: " + std::to_string(level.breaches.size()) + " limits broken");
        return writeAnyway;
    }

    std::string path = "hills.tga";
    std::string texture = "e1u1/grass1_8";
    std::string chosen;  // empty: the user cancels
    bool writeAnyway = true;
    StoredControlValues controlValues;
    std::vector<std::string> events;
    std::function<void()> whileMessageShows;
};

using Events = std::vector<std::string>;

class GenerateCommandTest : public ::testing::Test {
  protected:
    testing::TestFolder testFolder{"generate"};
    const fs::path& folder = testFolder.path();
    FakeHost host;
    GenerationSettings settings;
    HeightfieldImage image = testing::loadedImage(17, 17, std::vector<std::uint8_t>(289, 90));
};

TEST_F(GenerateCommandTest, MissingInputsStopWithOneMessageAfterReadingTheSettings) {
    const struct {
        const char* path;
        const char* texture;
        const char* message;
    } cases[] = {
        {"", "", "message No heightfield image specified."},
        {"", "e1u1/doorbot", "message No heightfield image specified."},
        {"hills.tga", "", "message No texture name specified."},
        {"hills.tga", "e1u1/rock;2",
         "message Texture name can't be used in a map.\n\nThe map compiler reads a semicolon as "
         "the start of a comment."},
    };
    for (const auto& c : cases) {
        host.events.clear();
        host.path = c.path;
        host.texture = c.texture;
        host.controlValues.setNumber(NumberField::UnitsX, 99);
        settings = GenerationSettings{};
        EXPECT_FALSE(generateMap(host, settings, image));
        EXPECT_EQ(host.events, (Events{"progress 0", "range 0..100", c.message}));
        EXPECT_EQ(settings.unitsX, 99);
    }
}

TEST_F(GenerateCommandTest, NoImageLoadedIsRefusedBeforeTheSaveDialog) {
    HeightfieldImage failedLoad;
    EXPECT_FALSE(generateMap(host, settings, failedLoad));
    EXPECT_EQ(host.events,
              (Events{"progress 0", "range 0..100", "message No heightfield image loaded."}));
}

TEST_F(GenerateCommandTest, CancelWritesNothingAndProposesUntitledEveryTime) {
    for (int run = 0; run < 2; ++run) {
        host.events.clear();
        EXPECT_FALSE(generateMap(host, settings, image));
        EXPECT_EQ(host.events, (Events{"progress 0", "range 0..100", "choose untitled.map"}));
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(GenerateCommandTest, WritesTheMapWithProgressOneRowAhead) {
    host.controlValues.setNumber(NumberField::FieldsY, 8);
    host.chosen = (folder / "terrain").string();  // no extension is added
    EXPECT_TRUE(generateMap(host, settings, image));
    EXPECT_EQ(host.events,
              (Events{"progress 0", "range 0..100", "choose untitled.map", "cursor wait",
                      "progress 12", "progress 25", "progress 37", "progress 50", "progress 62",
                      "progress 75", "progress 87", "progress 100", "progress 0", "cursor arrow"}));
    testing::StringSink expected;
    ASSERT_TRUE(testing::writePlainMap(expected, settings, image, host.texture, nullptr));
    EXPECT_EQ(testing::readFile(host.chosen), expected.text);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Brushes past the compiler's 8,192 in a full grid of 70 x 70 cells: the user is asked first,
// and a No ends the command before the save dialog.
TEST_F(GenerateCommandTest, ALevelTheCompilerRefusesIsWrittenOnlyWhenTheUserAgrees) {
    host.controlValues.setNumber(NumberField::FieldsX, 70);
    host.controlValues.setNumber(NumberField::FieldsY, 70);
    host.chosen = (folder / "terrain.map").string();
    for (const bool agrees : {false, true}) {
        SCOPED_TRACE(agrees ? "yes" : "no");
        host.events.clear();
        host.writeAnyway = agrees;
        EXPECT_EQ(generateMap(host, settings, image), agrees);
        ASSERT_GE(host.events.size(), 3u);
        EXPECT_EQ(host.events[2].substr(0, 5), "ask: ");
        EXPECT_EQ(host.events.size() > 3 && host.events[3] == "choose untitled.map", agrees);
        EXPECT_EQ(fs::exists(host.chosen), agrees);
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
    EXPECT_EQ(host.events.back(),
              "message Can't create file.\n\n" + host.chosen + "\n\nNo such file or directory");
}

// The heightfield chosen as the map's file, by its own name or another one, stays.
TEST_F(GenerateCommandTest, TheHeightfieldIsNeverReplacedByItsMap) {
    host.path = (folder / "hills.tga").string();
    std::ofstream(host.path, std::ios::binary) << "picture";
    fs::create_directory(folder / "sub");
    for (const fs::path& chosen : {fs::path(host.path), folder / "sub" / ".." / "hills.tga"}) {
        host.chosen = chosen.string();
        EXPECT_FALSE(generateMap(host, settings, image));
        EXPECT_EQ(host.events.back(), "message Can't replace file.\n\n" + host.chosen +
                                          "\n\nThe file is the heightfield the map is made from.");
        EXPECT_EQ(testing::readFile(host.path), "picture");
    }
}

#ifndef _WIN32
TEST_F(GenerateCommandTest, FailedWriteIsReportedAndKeepsTheOldMap) {
    const fs::path target = folder / "terrain.map";
    std::ofstream(target, std::ios::binary) << "old map\r\n";
    host.chosen = target.string();
    host.controlValues.setNumber(NumberField::FieldsX, 60);
    host.controlValues.setNumber(NumberField::FieldsY, 60);  // some 3 MB: more than the limit below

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
    EXPECT_EQ(host.events.back(),
              "message Error while writing map file.\n\n" + target.string() + "\n\nFile too large");
    EXPECT_EQ(host.events[host.events.size() - 3], "progress 0");
    EXPECT_EQ(host.events[host.events.size() - 2], "cursor arrow");
    EXPECT_EQ(testing::readFile(target), "old map\r\n");
    EXPECT_EQ(filesWhileMessageShows, 1);  // the temporary is gone while the user reads
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(GenerateCommandTest, DeviceTargetIsWrittenDirectlyAndFailuresShow) {
    host.chosen = "/dev/full";
    EXPECT_FALSE(generateMap(host, settings, image));
    EXPECT_EQ(host.events.back(),
              "message Error while writing map file.\n\n/dev/full\n\nNo space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}
#endif

}  // namespace
}  // namespace morvane
