// The command line under a memory limit: what does not fit ends in one line naming what
// ran out and what helps, exit 1, the old file kept and no temporary file left; what no
// error bound changes is refused before the terrain is sampled, so a limit far below
// what sampling needs still gets the proper refusal; many threads cost little more
// memory than a few.
#include <fstream>

#include "CommandLineFixture.h"

namespace morvane::testing {
namespace {

const std::string kOldFile = "old file\n";

class MemoryLimitsTest : public CommandLineTest {
  protected:
    fs::path oldFile(const std::string& name) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << kOldFile;
        return path;
    }

    bool temporaryLeft() {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(".morvane-", 0) == 0) return true;
        }
        return false;
    }
};

// A sanitized program reserves terabytes of shadow memory: no limit lets it start.
bool sanitizedProgram() {
#ifdef MORVANE_SANITIZED_PROGRAM
    return true;
#else
    return false;
#endif
}

TEST_F(MemoryLimitsTest, EachRunEndsWithItsMessageAndKeepsTheOldFile) {
    if (underWine()) GTEST_SKIP() << "ulimit -v is a POSIX limit";
    if (sanitizedProgram()) GTEST_SKIP() << "a sanitized program cannot run under ulimit -v";
    const std::string sample = shellQuoted(MORVANE_SAMPLE_IMAGE);
    const std::string wide = " --units-x 4 --units-y 4 --target q2-extended";
    const struct {
        std::string options;
        std::string kibibytes;  // ulimit -v
        int exitCode;
        std::string messageStart;  // of standard error
        bool replaced;             // the old file holds the new one
    } cases[] = {
        {"-o out --fit --fields-x 2048 --fields-y 2048" + wide, "200000", 1,
         "morvane-cli: OUT: not enough memory to simplify 2,048 x 2,048 cells for --fit; "
         "nothing was written. Use fewer cells, fewer --threads, or --max-error with a bound of "
         "your own",
         false},
        {"-o out --max-error 0 --fields-x 2048 --fields-y 2048" + wide, "200000", 1,
         "morvane-cli: OUT: not enough memory to simplify 2,048 x 2,048 cells at --max-error 0; "
         "nothing was written. Use fewer cells, fewer --threads, or a larger --max-error where "
         "the terrain is rough.\n",
         false},
        {"--preview out --preview-mode mesh --fields-x 2048 --fields-y 2048", "300000", 1,
         "morvane-cli: OUT: not enough memory to draw the preview of 2,048 x 2,048 cells; it "
         "was not written. Use fewer cells or another --preview-mode.\n",
         false},
        // Sampling these grids would take gigabytes; the bounds are refused first.
        {"-o out --fit --game-ready --fields-x 16384 --fields-y 16384", "100000", 1,
         "morvane-cli: " + std::string(MORVANE_SAMPLE_IMAGE) +
             ": --fit: no --max-error brings the level within the compiler's limits (at "
             "--max-error 0 it still breaks them); nothing was written.\nmorvane-cli: error: "
             "the level spans X -524304..524304, Y -524304..524304, Z -82..327 (hull included)",
         false},
        {"-o out --max-error 4 --strict --game-ready --fields-x 16384 --fields-y 16384", "100000",
         1, "morvane-cli: error: the level spans X -524304..524304, Y -524304..524304, Z -82..327",
         false},
        // 256 threads need little more than what 4 threads take (260 MB).
        {"-o out --fit --threads 256 --fields-x 2048 --fields-y 2048" + wide, "420000", 0,
         "morvane-cli: --fit: --max-error", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + " under ulimit -v " + c.kibibytes);
        const fs::path out = oldFile("out");
        std::string options = c.options;
        options.replace(options.find("out"), 3, shellQuoted(out.string()));
        const ProgramRun result = run(sample + " " + options, "ulimit -v " + c.kibibytes + ";");
        std::string expected = c.messageStart;
        if (const std::size_t at = expected.find("OUT"); at != std::string::npos) {
            expected.replace(at, 3, out.string());
        }
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.err.substr(0, expected.size()), expected);
        EXPECT_EQ(readFile(out) != kOldFile, c.replaced);
        EXPECT_FALSE(temporaryLeft());
    }
}

}  // namespace
}  // namespace morvane::testing
