// The compiled level as read against what the Quake 1 compiler's bspinfo counts in it, in
// version 29 and in BSP2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "TestFolder.h"
#include "compiler/CompiledLevel.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// What a shell command printed.
std::string output(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    return text;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CompiledLevelRead : public ::testing::Test {
  protected:
    void SetUp() override {
        tools_ = MORVANE_ERICW_TOOLS_DIR;
        if (!fs::exists(tools_ / "compile-check.sh")) {
            const std::string reason = "no Quake 1 compiler in " + tools_.string();
            if (environment("CI") == "true") FAIL() << reason << ": required under CI=true";
            GTEST_SKIP() << reason << " (set MORVANE_ERICW_TOOLS_DIR to its folder)";
        }
        cli_ = environment("MORVANE_CLI_COMMAND");
        ASSERT_FALSE(cli_.empty()) << "MORVANE_CLI_COMMAND names the command line";
        folder_ = std::make_unique<testing::TestFolder>("q1-read");
    }

    // The sample's level for Quake 1 with the command line's options, compiled by qbsp: the
    // reader's counts are bspinfo's.
    void expectReadAsCompiled(const std::string& options, bool bsp2) {
        const fs::path map = folder_->path() / "level.map", kept = folder_->path() / "kept";
        const std::string command = shellQuoted(cli_) + " " + shellQuoted(MORVANE_SAMPLE) +
                                    " --game quake1 --game-ready " + options + " -o " +
                                    shellQuoted(map.string()) + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string build = shellQuoted(MORVANE_Q1_BUILD);
        const std::string compile = "bash " + shellQuoted((tools_ / "compile-check.sh").string()) +
                                    " " + shellQuoted(map.string()) + (bsp2 ? " --bsp2" : "") +
                                    " --keep " + shellQuoted(kept.string()) +
                                    " --timeout 60 --build " + build + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
        std::string bin = output("bash " + shellQuoted((tools_ / "build.sh").string()) + " " +
                                 build + " 2>/dev/null | tail -n 1");
        while (!bin.empty() && (bin.back() == '\n' || bin.back() == '\r')) bin.pop_back();
        const fs::path bsp = kept / "check.bsp";
        const std::string info =
            output(shellQuoted(bin + "/bspinfo/bspinfo") + " " + shellQuoted(bsp.string()));

        std::map<std::string, std::int64_t> counted;
        std::istringstream lines(info);
        std::string line;
        const std::regex count("^\\s*(\\d+) (\\w+)");
        std::smatch m;
        while (std::getline(lines, line)) {
            if (std::regex_search(line, m, count)) counted[m[2]] = std::stoll(m[1]);
        }

        const std::string bytes = fileText(bsp);
        const morvane::CompiledLevelRead read =
            readCompiledLevel(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(read.level) << read.problem;
        const CompiledLevel& level = *read.level;
        EXPECT_EQ(level.format, bsp2 ? BspFormat::Quake1Bsp2 : BspFormat::Quake1);
        for (const auto& [name, value] :
             {std::pair{"planes", level.planes},
              std::pair{"faces", level.count(CompilerLimit::Faces)},
              std::pair{"nodes", level.count(CompilerLimit::Nodes)},
              std::pair{"leafs", level.count(CompilerLimit::Leafs)},
              std::pair{"vertexes", level.count(CompilerLimit::Vertices)},
              std::pair{"edges", level.count(CompilerLimit::Edges)},
              std::pair{"surfedges", level.count(CompilerLimit::SurfaceEdges)},
              std::pair{"clipnodes", level.count(CompilerLimit::Clipnodes)},
              std::pair{"marksurfaces", level.count(CompilerLimit::Marksurfaces)}}) {
            ASSERT_TRUE(counted.count(name)) << "bspinfo names no " << name << ":\n" << info;
            EXPECT_EQ(value, counted.at(name)) << name;
        }
        EXPECT_EQ(level.brushes, 0);
        EXPECT_EQ(level.count(CompilerLimit::LeafFaces), 0);
        EXPECT_EQ(level.patches, 0);
        EXPECT_EQ(level.lightBytes, 0);
    }

    fs::path tools_;
    std::string cli_;
    std::unique_ptr<testing::TestFolder> folder_;
};

TEST_F(CompiledLevelRead, Version29) {
    expectReadAsCompiled("", false);
}

TEST_F(CompiledLevelRead, Bsp2) {
    expectReadAsCompiled("--target q1-bsp2 --fields-x 16 --fields-y 16", true);
}

}  // namespace
}  // namespace morvane
