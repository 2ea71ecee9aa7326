// What the tests judged by a real map compiler share: the compiler's folder (without it the
// test is skipped with the reason, and under CI=true it fails), the command line under test,
// a folder of its own, and what shell commands print.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ProgramRun.h"
#include "TestFolder.h"

namespace morvane::testing {

inline std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

// Everything a shell command printed on standard output.
inline std::string commandOutput(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    return text;
}

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CompilerFixture : public ::testing::Test {
  protected:
    // From SetUp: `tools` is the compiler's folder (compile-check.sh), named by the CMake
    // variable `variable`; the test's folder is called `folderName`.
    void useCompiler(const std::filesystem::path& tools, const std::string& title,
                     const char* variable, const char* folderName) {
        tools_ = tools;
        if (!std::filesystem::exists(tools_ / "compile-check.sh")) {
            const std::string reason = "no " + title + " compiler in " + tools_.string();
            if (environment("CI") == "true") FAIL() << reason << ": required under CI=true";
            GTEST_SKIP() << reason << " (set " << variable << " to its folder)";
        }
        cli_ = environment("MORVANE_CLI_COMMAND");
        ASSERT_FALSE(cli_.empty()) << "MORVANE_CLI_COMMAND names the command line";
        folder_ = std::make_unique<TestFolder>(folderName);
    }

    std::filesystem::path tools_;
    std::string cli_;
    std::unique_ptr<TestFolder> folder_;
};

}  // namespace morvane::testing
