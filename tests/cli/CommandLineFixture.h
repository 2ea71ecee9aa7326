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
#include "TargaWriter.h"
#include "TestFolder.h"

namespace morvane::testing {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

inline bool underWine() {
    const char* command = std::getenv("MORVANE_CLI_COMMAND");
    return command != nullptr && std::string(command).find(".exe") != std::string::npos;
}

// Windows programs end text lines in CR LF on standard output and standard error.
inline std::string textLines(std::string text) {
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
                                 shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
        const int status = std::system(("sh -c " + shellQuoted(line)).c_str());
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

}  // namespace morvane::testing
