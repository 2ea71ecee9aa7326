/*
 * Drives AtomicFileOutput through real files and checks what is on disk afterwards. A test opens
 * an output on a path, writes through its sink and then commits or discards, while a hook records
 * when the temporary file appears, is renamed over the target or is removed. The successful paths
 * are run over new files, existing files and symbolic links; the others cover targets that cannot
 * be opened, a device, a write that fails halfway and a temporary name that is already taken. The
 * umask, the file size limit and the signal handler belong to the whole process, so the code that
 * changes them puts them back.
 */
#include "mapfile/AtomicFileOutput.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "TestFolder.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Keeps the order of the calls as strings, so that a test can compare the whole sequence at once.
// Between changeStarts() and changeEnds() the held flag is set, and a creation or rename reported
// while it is clear counts in toldUnheld.
class RecordingHook : public TemporaryFileHook {
  public:
    void changeStarts() override { held = true; }
    void changeEnds() override { held = false; }
    void temporaryCreated(const std::string& path) override {
        events.push_back("created");
        temporary = path;
        // Checked during the call, because a later commit renames the file away and the question
        // could no longer be answered.
        existedWhenTold = fs::exists(path);
        toldUnheld += held ? 0 : 1;
    }
    void temporaryGone(bool replacedTarget) override {
        events.push_back(replacedTarget ? "renamed" : "removed");
        // Only the rename has to be reported while held; a removal is recorded but not counted.
        if (replacedTarget) toldUnheld += held ? 0 : 1;
    }
    std::vector<std::string> events;
    fs::path temporary;
    bool existedWhenTold = false;
    // The file's appearing and its rename told outside the change that made them, where
    // an interrupt could come between the two.
    int toldUnheld = 0;
    bool held = false;
};

using Events = std::vector<std::string>;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// in the comparison. Binary mode keeps the \r\n as written.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The unnamed stream closes at the end of its statement, so the text is on disk before the mode is
// set. Setting the mode explicitly also bypasses the umask: 0664 stays 0664, where creation under
// 022 would give 0644.
void writeOldFile(const fs::path& path, fs::perms mode) {
    std::ofstream(path, std::ios::binary) << "old map\r\n";
    fs::permissions(path, mode);
}

int modeOf(const fs::path& path) {
    return static_cast<int>(fs::status(path).permissions() & fs::perms::mask);
}

// rfind with position 0 can match only at the start of the name, which makes it a prefix test. The
// search is recursive because a link's target, and so the temporary, may lie in a subfolder.
bool anyTemporaryLeft(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".morvane-", 0) == 0) return true;
    }
    return false;
}

class AtomicFileOutputTest : public ::testing::Test {
  protected:
    // A known umask, so that bits the umask would clear show whether they were kept.
    void SetUp() override { savedMask_ = umask(022); }
    void TearDown() override { umask(savedMask_); }

    testing::TestFolder testFolder{"atomic"};
    // Bound from testFolder, so it must stay declared after it.
    const fs::path& folder = testFolder.path();
    RecordingHook hook;

  private:
    mode_t savedMask_ = 0;
};

constexpr int kNewFileMode = 0644;  // 0666 less the umask of 022

TEST_F(AtomicFileOutputTest, ReplacesTheFileALinkNamesAndKeepsItsBits) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> setUp;
        std::string target;              // as given to the output
        std::string written;             // the file that holds the new bytes
        std::vector<std::string> links;  // still links afterwards
        int mode;
    } cases[] = {
        {"new file", [](const fs::path&) {}, "terrain.map", "terrain.map", {}, kNewFileMode},
        {"existing 0664",
         [](const fs::path& f) { writeOldFile(f / "terrain.map", fs::perms(0664)); },
         "terrain.map",
         "terrain.map",
         {},
         0664},
        {"existing 0600",
         [](const fs::path& f) { writeOldFile(f / "terrain.map", fs::perms(0600)); },
         "terrain.map",
         "terrain.map",
         {},
         0600},
        {"link",
         [](const fs::path& f) {
             fs::create_directory(f / "maps");
             writeOldFile(f / "maps" / "real.map", fs::perms(0640));
             fs::create_symlink("maps/real.map", f / "link.map");
         },
         "link.map",
         "maps/real.map",
         {"link.map"},
         0640},
        {"chain of links into another folder",
         [](const fs::path& f) {
             fs::create_directory(f / "a");
             fs::create_directory(f / "b");
             writeOldFile(f / "b" / "real.map", fs::perms(0664));
             // A relative link is resolved from the folder that holds it: from a, ../b/real.map
             // leads to b/real.map. The next link is absolute, so the chain covers both kinds.
             fs::create_symlink("../b/real.map", f / "a" / "second.map");
             fs::create_symlink(f / "a" / "second.map", f / "first.map");
         },
         "first.map",
         "b/real.map",
         {"first.map", "a/second.map"},
         0664},
        {"dangling link",
         [](const fs::path& f) {
             fs::create_directory(f / "maps");
             fs::create_symlink("maps/new.map", f / "link.map");
         },
         "link.map",
         "maps/new.map",
         {"link.map"},
         kNewFileMode},
        {"longest name",
         [](const fs::path&) {},
         std::string(255, 'm'),
         std::string(255, 'm'),
         {},
         kNewFileMode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = folder / c.name;
        fs::create_directory(f);
        c.setUp(f);
        // A fresh hook for each case, since the expected events are compared from the first one
        // on.
        RecordingHook caseHook;
        AtomicFileOutput output((f / c.target).string(), &caseHook);
        ASSERT_TRUE(output.open()) << output.errorText();
        ASSERT_EQ(caseHook.events, Events{"created"});
        EXPECT_TRUE(caseHook.existedWhenTold);
        // The temporary must lie beside the file finally replaced, not beside the link: a rename
        // is atomic only within one file system, and a link may lead to another.
        EXPECT_TRUE(
            fs::equivalent(caseHook.temporary.parent_path(), (f / c.written).parent_path()));
        ASSERT_TRUE(output.sink().write("new map\r\n", 9));
        ASSERT_TRUE(output.commit()) << output.errorText();

        EXPECT_EQ(caseHook.events, (Events{"created", "renamed"}));
        EXPECT_EQ(caseHook.toldUnheld, 0);
        EXPECT_FALSE(caseHook.held);
        EXPECT_EQ(readFile(f / c.written), "new map\r\n");
        // symlink_status does not follow links, so this fails if the written path has itself
        // become a link.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f / c.written)));
        EXPECT_EQ(modeOf(f / c.written), c.mode);
        for (const std::string& link : c.links) EXPECT_TRUE(fs::is_symlink(f / link)) << link;
        EXPECT_FALSE(anyTemporaryLeft(f));
    }
}

TEST_F(AtomicFileOutputTest, OpenFailuresNameTheirReason) {
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    const struct {
        fs::path target;
        const char* reason;
    } cases[] = {
        {folder / "no-such-folder" / "terrain.map", "No such file or directory"},
        {folder, "Is a directory"},
        {folder / "loop-a", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        AtomicFileOutput output(c.target.string(), &hook);
        EXPECT_FALSE(output.open());
        EXPECT_EQ(output.errorText(), c.reason);
        // A commit after a failed open must fail too and leave the first reason in place.
        EXPECT_FALSE(output.commit());
        EXPECT_EQ(output.errorText(), c.reason);
    }
    EXPECT_TRUE(hook.events.empty());
}

// Every write to /dev/full fails with a full-disk error. Replacing a device by a rename would
// destroy its node, so no temporary is made and the hook hears nothing.
TEST_F(AtomicFileOutputTest, DeviceIsWrittenDirectlyAndAFailedWriteNamesItsReason) {
    AtomicFileOutput output("/dev/full", &hook);
    ASSERT_TRUE(output.open()) << output.errorText();
    EXPECT_FALSE(output.sink().write("{\r\n", 3));
    EXPECT_EQ(output.errorText(), "No space left on device");  // known before commit()
    EXPECT_FALSE(output.commit());
    EXPECT_EQ(output.errorText(), "No space left on device");
    EXPECT_TRUE(hook.events.empty());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(AtomicFileOutputTest, FailedWriteKeepsTheTargetAndRemovesTheTemporary) {
    const fs::path target = folder / "terrain.map";
    writeOldFile(target, fs::perms(0644));
    const std::string block(64 * 1024, 'x');

    // Writes past the file size limit fail as on a full disk.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit drops, so it can be raised again without privileges. It allows 4 blocks
    // of 64 KiB, 256 KiB, while the loop offers up to 8, 512 KiB.
    limited.rlim_cur = 4 * block.size();
    setrlimit(RLIMIT_FSIZE, &limited);
    AtomicFileOutput output(target.string(), &hook);
    const bool opened = output.open();
    bool written = opened;
    for (int i = 0; i < 8 && written; ++i)
        written = output.sink().write(block.data(), block.size());
    // Restored before the first assertion, because a failing ASSERT returns from the test at once
    // and would leave the limit on for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(opened) << output.errorText();
    EXPECT_FALSE(written);
    EXPECT_EQ(output.errorText(), "File too large");
    output.discard();
    EXPECT_EQ(hook.events, (Events{"created", "removed"}));
    EXPECT_EQ(readFile(target), "old map\r\n");
    EXPECT_FALSE(anyTemporaryLeft(folder));
}

TEST_F(AtomicFileOutputTest, TemporaryNameNeverFollowsALink) {
    // A link planted under the name the temporary would take is left alone.
    const fs::path target = folder / "terrain.map";
    const fs::path planted = folder / (".morvane-" + std::to_string(getpid()) + "-0.tmp");
    fs::create_symlink("elsewhere.map", planted);
    AtomicFileOutput output(target.string(), &hook);
    ASSERT_TRUE(output.open()) << output.errorText();
    EXPECT_NE(hook.temporary, planted);
    ASSERT_TRUE(output.sink().write("new map\r\n", 9));
    ASSERT_TRUE(output.commit()) << output.errorText();
    EXPECT_EQ(readFile(target), "new map\r\n");
    EXPECT_TRUE(fs::is_symlink(planted));
    // The planted link dangles, so a write through it would have created this file.
    EXPECT_FALSE(fs::exists(folder / "elsewhere.map"));
}

}  // namespace
}  // namespace morvane
