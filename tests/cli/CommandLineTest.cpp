#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TargaWriter.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

bool underWine() {
    const char* command = std::getenv("MORVANE_CLI_COMMAND");
    return command != nullptr && std::string(command).find(".exe") != std::string::npos;
}

// Windows programs end text lines in CR LF on standard output and standard error.
std::string textLines(std::string text) {
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

class CommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* command = std::getenv("MORVANE_CLI_COMMAND");
        ASSERT_NE(command, nullptr) << "MORVANE_CLI_COMMAND names the program under test";
        program = command;
        testFolder = std::make_unique<morvane::testing::TestFolder>("cli");
        folder = testFolder->path();
    }

    // `prefix` runs before the program in the same shell (limits, traps).
    ProgramRun run(const std::string& arguments, const std::string& prefix = "") {
        const fs::path out = folder / ".stdout";
        const fs::path err = folder / ".stderr";
        const std::string line = prefix + " " + program + " " + arguments + " >" +
                                 quoted(out.string()) + " 2>" + quoted(err.string());
        const int status = std::system(("sh -c " + quoted(line)).c_str());
        ProgramRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out),
                          textLines(readFile(err))};
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    std::string image(const std::string& name, const morvane::tools::Heightmap& map) {
        const fs::path path = folder / name;
        EXPECT_TRUE(morvane::tools::writeFile(path.string(), morvane::tools::encodeTarga(map)));
        return path.string();
    }

    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = folder / name;
        EXPECT_TRUE(morvane::tools::writeFile(path.string(), bytes));
        return path.string();
    }

    std::size_t filesInFolder() {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    }

    std::string program;
    std::unique_ptr<morvane::testing::TestFolder> testFolder;
    fs::path folder;
};

const std::string kWorkedExample = std::string(MORVANE_TEST_DATA) + "/worked-example.tga";
const std::string kWorkedExampleOptions =
    "--fields-x 2 --fields-y 2 --no-interpolate --texture e1u1/grass1_8";

TEST_F(CommandLineTest, WorkedExampleMatchesTheGoldenMap) {
    const std::string golden = readFile(std::string(MORVANE_TEST_DATA) + "/worked-example.map");
    const fs::path output = folder / "worked.map";
    const ProgramRun result = run(quoted(kWorkedExample) + " -o " + quoted(output.string()) + " " +
                                  kWorkedExampleOptions);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(output), golden);
    EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left behind

    const ProgramRun toStdout = run(quoted(kWorkedExample) + " -o - " + kWorkedExampleOptions);
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, golden);
}

TEST_F(CommandLineTest, NumbersFollowTheDialogsReadOut) {
    const std::string hills = image("hills.tga", morvane::tools::makeHills(40, 30));
    const auto mapFor = [&](const std::string& options) {
        const ProgramRun result = run(quoted(hills) + " -o - " + options);
        EXPECT_EQ(result.exitCode, 0) << options << ": " << result.err;
        return result.out;
    };
    const std::string defaults = mapFor("");
    EXPECT_EQ(defaults, mapFor("--fields-x 10 --fields-y 10 --units-x 64 --units-y 64 "
                               "--units-z 8 --z-low -64 --z-high 64 --texture e1u1/c_met11_2"));
    EXPECT_EQ(mapFor("--fields-x 0 --fields-y 1"), mapFor("--fields-x 2 --fields-y 2"));
    EXPECT_EQ(mapFor("--fields-y -3"), "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n");
    EXPECT_NE(defaults, mapFor("--no-interpolate"));

    const ProgramRun letters = run(quoted(hills) + " -o - --units-x abc");
    EXPECT_EQ(letters.exitCode, 0);
    EXPECT_NE(letters.err.find("warning: --units-x \"abc\" read as 0"), std::string::npos)
        << letters.err;
    EXPECT_EQ(letters.out, mapFor("--units-x 0"));
}

TEST_F(CommandLineTest, UnloadableHeightfieldsFailWithTheLoadersMessage) {
    auto good = morvane::tools::encodeTarga(morvane::tools::makePyramid(8, 8));
    auto deep = good;
    deep[16] = 24;
    auto truncated = good;
    truncated.resize(800);
    auto large = good;
    large[12] = large[13] = large[14] = large[15] = 0xFF;  // 65535 x 65535
    // 16384 x 16384 pixels, or 8192 x 8192 in the 32-bit Windows build.
    const std::string mostPixels = underWine() ? "67108864" : "268435456";
    const struct {
        std::string name;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing", (folder / "missing.tga").string(), "Can't open file."},
        {"folder", folder.string(), "Can't open file."},
        {"empty", file("empty.tga", {}), "File corrupted. 0 bytes read."},
        {"short", file("short.tga", std::vector<std::uint8_t>(good.begin(), good.begin() + 786)),
         "File corrupted. 786 bytes read."},
        {"24-bit", file("deep.tga", deep),
         "Color depth must be 8 bits/pixel. Image has 24 bits/pixel."},
        {"truncated", file("truncated.tga", truncated),
         "File truncated. 8 x 8 pixels need 850 bytes; 800 bytes read."},
        {"too large", file("large.tga", large),
         "Image too large. 65535 x 65535 pixels; at most " + mostPixels + " pixels fit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output = folder / "out.map";
        const ProgramRun result = run(quoted(c.path) + " -o " + quoted(output.string()));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "morvane-cli: " + c.path + ": " + c.message + "\n");
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(CommandLineTest, RefusedMapsWriteNothing) {
    const std::string hills = image("hills.tga", morvane::tools::makeHills(16, 16));
    const fs::path output = folder / "out.map";
    const struct {
        const char* options;
        const char* message;
    } cases[] = {
        {"--texture 'e1u1/grass 1'", "Texture name can't be used in a map."},
        {"--texture ''", "Texture name can't be used in a map."},
        {"--texture 'e1u1/\"x\"'", "Texture name can't be used in a map."},
        {"--units-x 1073741824", "Settings out of range."},
        {"--z-low -20000000 --z-high 20000000", "Settings out of range."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun result =
            run(quoted(hills) + " -o " + quoted(output.string()) + " " + c.options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(CommandLineTest, HelpVersionAndUsageErrors) {
    const ProgramRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--fields-x", "--units-z", "--z-high", "--texture", "--no-interpolate", "--output"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const ProgramRun version = run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(textLines(version.out), "morvane-cli 1.1.0.2\n");
    EXPECT_EQ(run("").exitCode, 2);
    EXPECT_EQ(run("a.tga -o a.map --no-such-option").exitCode, 2);
}

TEST_F(CommandLineTest, FailedWriteKeepsTheOldMapAndLeavesNoPartialFile) {
    const std::string hills = image("hills.tga", morvane::tools::makeHills(64, 64));
    const fs::path target = folder / "terrain.map";
    std::ofstream(target, std::ios::binary) << "old map\r\n";
    // Writes past 256 KiB fail, as on a full disk; the map is some 4 MB.
    const ProgramRun result =
        run(quoted(hills) + " -o " + quoted(target.string()) + " --fields-x 60 --fields-y 60",
            "trap '' XFSZ; ulimit -f 512;");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.err.rfind("morvane-cli: " + target.string() + ": Error while writing map file", 0),
        0u)
        << result.err;
    EXPECT_EQ(readFile(target), "old map\r\n");
    EXPECT_EQ(filesInFolder(), 2u);  // the image and the old map only
}

TEST_F(CommandLineTest, DevicesAreWrittenDirectly) {
    if (underWine()) GTEST_SKIP() << "devices are a POSIX feature";
    const ProgramRun full = run(quoted(kWorkedExample) + " -o /dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err.rfind("morvane-cli: /dev/full: Error while writing map file", 0), 0u)
        << full.err;
    const ProgramRun null = run(quoted(kWorkedExample) + " -o /dev/null");
    EXPECT_EQ(null.exitCode, 0) << null.err;
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(CommandLineTest, SummaryDescribesTheMap) {
    const fs::path output = folder / "worked.map";
    const ProgramRun result = run(quoted(kWorkedExample) + " -o " + quoted(output.string()) + " " +
                                  kWorkedExampleOptions + " --summary");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("2 x 2 cells, 8 brushes"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Z -16 to 40"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("2795 bytes"), std::string::npos) << result.out;
}

}  // namespace
