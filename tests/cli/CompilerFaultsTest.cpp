// The command line with a compiler that cannot judge the level, or refuses it: each said
// in one line naming the program, nothing written where it could not judge, and no
// temporary folder left behind.
#include <sys/stat.h>

#include <fstream>

#include "CommandLineFixture.h"

namespace morvane::testing {
namespace {

// The unnamed namespace keeps this apart from the constant of the same name in the other test
// file.
const std::string kRamp = std::string(MORVANE_TEST_DATA) + "/ramp-3x3.tga";

// Stands shell scripts in for the compiler and gives the program a temporary folder inside the
// test's own, where leftovers can be seen.
class CompilerFaultsTest : public CommandLineTest {
  protected:
    // The stream closes at the end of its statement; a script still open for writing could not be
    // run. The mode then makes it executable.
    std::string script(const std::string& name, const std::string& body) {
        const fs::path path = folder / name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        chmod(path.c_str(), 0755);
        return path.string();
    }

    // TMPDIR is set for this one command, so the program's temporary folders land where
    // leftNothing looks. `more` is appended as it stands and must begin with a blank.
    ProgramRun compileWith(const std::string& compiler, const std::string& more = "") {
        fs::create_directories(folder / "tmp");
        return run(shellQuoted(kRamp) + " -o " + shellQuoted((folder / "out.map").string()) +
                       " --game-ready --fields-x 2 --fields-y 2 --compiler " +
                       shellQuoted(compiler) + more,
                   "TMPDIR=" + shellQuoted((folder / "tmp").string()));
    }

    bool leftNothing() { return fs::is_empty(folder / "tmp") && !fs::exists(folder / "out.map"); }
};

TEST_F(CompilerFaultsTest, ACompilerThatCannotJudgeTheLevelIsAOneLineError) {
    if (program.find("run-under-wine") != std::string::npos) {
        GTEST_SKIP() << "the fake compilers are shell scripts, which Windows cannot run";
    }
    const std::string none = (folder / "none").string();
    // Written by file(), which sets no execute permission, hence "Permission denied".
    const std::string plain = file("plain", {'#', '!'});
    // The script's shell sends itself the signal, so the program sees a real crash; the message
    // expects it to have tried twice.
    const std::string crashes = script("crashes", "kill -SEGV $$\n");
    // It writes what no compiler writes where the level belongs, and exits 0.
    const std::string garbage =
        script("garbage", "for last; do :; done\nprintf 'not a level' > \"${last%.map}.bsp\"\n");
    // The last message is cut where the reason begins, since only the start is compared.
    const struct {
        std::string compiler;
        std::string error;
    } cases[] = {
        {none, none + ": no such compiler: no file or folder"},
        {folder.string(), folder.string() + ": no compiler: the folder holds no q2tool"},
        {plain, plain + ": the compiler cannot be run: Permission denied"},
        {crashes, crashes + ": the compiler crashed on the level, twice (Segmentation fault)"},
        {garbage, garbage + ": the compiler wrote a level that cannot be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compiler);
        const ProgramRun result = compileWith(c.compiler);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind("morvane-cli: " + c.error, 0), 0u) << result.err;
        EXPECT_NE(result.err.find("; nothing was written.\n"), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(leftNothing());
    }
}

// The compilers exit 0 on a leak: their words are read, and --strict refuses the level.
TEST_F(CompilerFaultsTest, ACompilersRefusalInItsLogIsWarnedOfAndStrictRefuses) {
    if (program.find("run-under-wine") != std::string::npos) {
        GTEST_SKIP() << "the fake compiler is a shell script, which Windows cannot run";
    }
    // Exits 0 on purpose: only the printed line tells of the leak.
    const std::string leaks = script("leaks", "echo '**** leaked ****'\nexit 0\n");
    const std::string warning = "morvane-cli: warning: the compiler refuses the level: leaked.";
    const ProgramRun warned = compileWith(leaks);
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_NE(warned.err.find(warning), std::string::npos) << warned.err;
    EXPECT_TRUE(fs::exists(folder / "out.map"));
    // Without this, the map of the first run would make leftNothing fail after the strict one.
    fs::remove(folder / "out.map");
    const ProgramRun strict = compileWith(leaks, " --strict");
    EXPECT_EQ(strict.exitCode, 1);
    // Under --strict the same finding is worded as an error instead of a warning.
    EXPECT_NE(strict.err.find("morvane-cli: error: the compiler refuses the level: leaked."),
              std::string::npos)
        << strict.err;
    EXPECT_TRUE(leftNothing());
}

}  // namespace
}  // namespace morvane::testing
