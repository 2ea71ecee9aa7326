// The command line's files appear whole or not at all: an existing map is replaced, and
// a failed or interrupted write leaves the old file and no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ProgramRun.h"
#include "TargaWriter.h"
#include "TestFolder.h"

extern char** environ;

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

const std::string kRamp = std::string(MORVANE_TEST_DATA) + "/ramp-3x3.tga";
const std::string kRampOptions =
    "--fields-x 2 --fields-y 2 --no-interpolate --texture e1u1/grass1_8";
const std::string kOldMap = "old map\r\n";

class FileReplacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* command = std::getenv("MORVANE_CLI_COMMAND");
        ASSERT_NE(command, nullptr) << "MORVANE_CLI_COMMAND names the program under test";
        program = command;
    }

    ProgramRun run(const std::string& arguments, const std::string& prefix = "") {
        return runProgram(program, arguments, folder, prefix);
    }

    fs::path oldMap(const std::string& name) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << kOldMap;
        return path;
    }

    std::vector<fs::path> temporaries() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(".morvane-", 0) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    std::string program;
    TestFolder testFolder{"replace"};
    const fs::path& folder = testFolder.path();
};

TEST_F(FileReplacementTest, ReplacesAnExistingMapAndPicture) {
    const fs::path map = oldMap("ramp.map");
    const fs::path picture = oldMap("ramp.png");
    const ProgramRun result =
        run(shellQuoted(kRamp) + " -o " + shellQuoted(map.string()) + " --preview " +
            shellQuoted(picture.string()) + " " + kRampOptions);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(map), readFile(std::string(MORVANE_TEST_DATA) + "/ramp-3x3.map"));
    EXPECT_EQ(readFile(picture).substr(1, 3), "PNG");
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(FileReplacementTest, NullDeviceIsWrittenNotReplaced) {
    // Windows' stat() does not find its device names; Wine also reaches /dev/null.
    const std::vector<std::string> devices = underWine()
                                                 ? std::vector<std::string>{"NUL", "/dev/null"}
                                                 : std::vector<std::string>{"/dev/null"};
    for (const std::string& device : devices) {
        SCOPED_TRACE(device);
        const ProgramRun result =
            run(shellQuoted(kRamp) + " -o " + device + " --preview " + device + " " + kRampOptions);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(FileReplacementTest, WriteFailuresNameTheirReason) {
    if (underWine()) GTEST_SKIP() << "devices and file-size limits are POSIX features";
    const std::string hills = (folder / "hills.tga").string();
    ASSERT_TRUE(tools::writeFile(hills, tools::encodeTarga(tools::makeHills(64, 64))));
    const fs::path map = oldMap("terrain.map");
    const fs::path picture = oldMap("terrain.png");
    const struct {
        std::string target;
        std::string options;
        std::string prefix;
        std::string message;
    } cases[] = {
        {"/dev/full", "-o /dev/full", "", "Error while writing map file: No space left on device"},
        {"/dev/full", "--preview /dev/full", "",
         "Error while writing the preview picture: No space left on device"},
        // Without the shell's help: the program itself ignores SIGXFSZ.
        {map.string(), "-o " + shellQuoted(map.string()) + " --fields-x 24 --fields-y 24",
         "ulimit -f 512;", "Error while writing map file: File too large"},
        {picture.string(), "--preview " + shellQuoted(picture.string()), "ulimit -f 1;",
         "Error while writing the preview picture: File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun result = run(shellQuoted(hills) + " " + c.options, c.prefix);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "morvane-cli: " + c.target + ": " + c.message + "\n");
        EXPECT_EQ(readFile(map), kOldMap);
        EXPECT_EQ(readFile(picture), kOldMap);
        EXPECT_TRUE(temporaries().empty());
    }
}

// The program writing a map of some 900 MB, started without the shell's signal settings
// (a background job's SIGINT would be ignored) and without core files.
class LongWrite {
  public:
    LongWrite(const std::string& program, const fs::path& map, const fs::path& err) {
        const std::string line = "ulimit -c 0; exec " + program + " " + shellQuoted(kRamp) +
                                 " -o " + shellQuoted(map.string()) +
                                 " --fields-x 999 --fields-y 999 >/dev/null 2>" +
                                 shellQuoted(err.string());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const char* arguments[] = {"sh", "-c", line.c_str(), nullptr};
        spawned_ = posix_spawn(&pid_, "/bin/sh", nullptr, &attributes,
                               const_cast<char* const*>(arguments), environ) == 0;
        posix_spawnattr_destroy(&attributes);
    }
    ~LongWrite() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool spawned() const { return spawned_; }
    void send(int number) { kill(pid_, number); }
    int wait() {
        waitpid(pid_, &status_, 0);
        return status_;
    }

  private:
    pid_t pid_ = -1;
    bool spawned_ = false;
    int status_ = -1;
};

TEST_F(FileReplacementTest, InterruptRemovesTheTemporaryAndKeepsTheOldMap) {
    struct Case {
        int number;
        const char* name;
    };
    // Wine turns SIGINT into the console's Ctrl+C; the other signals have no Windows meaning.
    const std::vector<Case> cases = underWine() ? std::vector<Case>{{SIGINT, "Ctrl+C"}}
                                                : std::vector<Case>{{SIGTERM, "SIGTERM"},
                                                                    {SIGINT, "SIGINT"},
                                                                    {SIGHUP, "SIGHUP"},
                                                                    {SIGQUIT, "SIGQUIT"}};
    const fs::path map = oldMap("terrain.map");
    const fs::path err = folder / "err.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongWrite write(program, map, err);
        ASSERT_TRUE(write.spawned());
        // Sent once the temporary holds bytes, so the write is surely under way.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<fs::path> found;
        std::error_code gone;
        while ((found = temporaries()).empty() || fs::file_size(found.front(), gone) == 0 || gone) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "no temporary file appeared";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        write.send(c.number);
        const int status = write.wait();

        if (underWine()) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
        } else {
            // A shell reports that as 128 + the signal's number.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.number) << status;
        }
        // The last line; the compiler's limits were warned of before the write began.
        const std::string message = "morvane-cli: " + map.string() + ": Interrupted by " + c.name +
                                    "; the file was not written.\n";
        const std::string said = textLines(readFile(err));
        EXPECT_EQ(said.substr(said.size() - std::min(said.size(), message.size())), message)
            << said;
        EXPECT_TRUE(temporaries().empty());
        EXPECT_EQ(readFile(map), kOldMap);
    }
}

}  // namespace
}  // namespace morvane::testing
