// The command line tested as a program: a fresh folder per test, the program run
// through the shell with its exit code and both output streams, and the images it
// reads. MORVANE_CLI_COMMAND names the program: the native binary, or the Windows
// build under Wine.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Files.h"
#include "ProgramRun.h"
#include "TargaWriter.h"
#include "TestFolder.h"

namespace morvane::testing {

namespace fs = std::filesystem;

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
        return runProgram(program, arguments, folder, prefix);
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

}  // namespace morvane::testing
