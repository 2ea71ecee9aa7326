// Values a number option cannot take are usage errors, each answered with what the
// option takes, whatever the value: a word, nan, inf, a number past its type's range.
#include "CommandLineFixture.h"

namespace morvane::testing {
namespace {

TEST_F(CommandLineTest, NumberOptionsSayWhatTheyTake) {
    const std::string ramp = shellQuoted(std::string(MORVANE_TEST_DATA) + "/ramp-3x3.tga");
    const std::string maxError = "--max-error must be a number of 0 or more";
    const std::string headroom =
        "--headroom must be a whole number from 64 (the player stands 56 units tall) to "
        "2147483647";
    const std::string offset =
        "--offset takes three numbers X Y Z, each a whole number from -2147483648 to 2147483647";
    const std::string sun = "--sun must be a number from -360 to 360";
    const std::string steep = "--steep-angle must be a number from 0 to 90";
    const struct {
        std::string options;
        std::string message;
    } cases[] = {
        {"--max-error nan", maxError},
        {"--max-error inf", maxError},
        {"--max-error -0.5", maxError},
        {"--max-error 1e400", maxError},
        {"--max-error half", maxError},
        {"--seal --headroom 63", headroom},
        {"--seal --headroom 1e3", headroom},
        {"--seal --headroom 99999999999", headroom},
        {"--offset 0 0 2147483648", offset},
        {"--offset 0 1.5 0", offset},
        {"--seal --sun 400 10", sun},
        {"--seal --sun 10 -360.5", sun},
        {"--seal --sun 10 0", "--sun: the elevation must be above 0 and at most 90 degrees"},
        {"--steep-texture r --steep-angle 90.5", steep},
        {"--steep-texture r --steep-angle -1", steep},
    };
    const fs::path map = folder / "out.map";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun result = run(ramp + " -o " + shellQuoted(map.string()) + " " + c.options);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "morvane-cli: " + c.message + " (see --help)\n");
        EXPECT_FALSE(fs::exists(map));
    }
    // The edges of what they take.
    for (const char* options :
         {"--max-error 0", "--max-error +1.5", "--max-error 10000", "--seal --headroom 64",
          "--offset -100 +7 0", "--seal --sun -360 90", "--steep-texture r --steep-angle 0"}) {
        SCOPED_TRACE(options);
        const ProgramRun result = run(ramp + " -o " + shellQuoted(map.string()) + " " + options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(fs::remove(map));
    }
}

}  // namespace
}  // namespace morvane::testing
