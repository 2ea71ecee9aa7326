// The compiled level as read against what the Quake 2 compiler says of it: its bsp stage's
// counts of the lumps and rad's own patches and light data, with the light recipe.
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
#include "compiler/RadEstimate.h"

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

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the compiler's log says: the bsp stage's file statistics (the first of them, by
// name: "brushes", "faces", ...), rad's patches and its bytes of light data.
struct CompilerLog {
    std::map<std::string, std::int64_t> lumps;
    std::int64_t patches = -1, lightBytes = -1;
};

CompilerLog readLog(const std::string& text) {
    CompilerLog log;
    std::istringstream lines(text);
    std::string line;
    bool inStats = false, statsDone = false;
    const std::regex stat("^(\\w+):\\s+(\\d+)\\s+size:");
    const std::regex patches("^(\\d+) subdiv patches");
    const std::regex light("^(\\d+) bytes light data used");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (line.find("FILE STATS") != std::string::npos) {
            inStats = !statsDone;
            continue;
        }
        if (inStats && std::regex_search(line, m, stat)) {
            log.lumps[m[1]] = std::stoll(m[2]);
        } else if (inStats) {
            inStats = false;
            statsDone = true;
        }
        if (std::regex_search(line, m, patches)) log.patches = std::stoll(m[1]);
        if (std::regex_search(line, m, light)) log.lightBytes = std::stoll(m[1]);
    }
    return log;
}

class CompiledLevelRead : public ::testing::Test {
  protected:
    void SetUp() override {
        tools_ = MORVANE_Q2TOOLS_DIR;
        if (!fs::exists(tools_ / "compile-check.sh")) {
            const std::string reason = "no Quake 2 compiler in " + tools_.string();
            if (environment("CI") == "true") FAIL() << reason << ": required under CI=true";
            GTEST_SKIP() << reason << " (set MORVANE_Q2TOOLS_DIR to its folder)";
        }
        cli_ = environment("MORVANE_CLI_COMMAND");
        ASSERT_FALSE(cli_.empty()) << "MORVANE_CLI_COMMAND names the command line";
        folder_ = std::make_unique<testing::TestFolder>("q2-read");
    }

    // The sample's level with the command line's options, compiled with rad and the light
    // recipe: what the reader makes of the compiled file is what the compiler said.
    void expectReadAsCompiled(const std::string& options, const std::string& bspArgs = "") {
        const fs::path map = folder_->path() / "level.map", kept = folder_->path() / "kept",
                       log = folder_->path() / "compile.log";
        const std::string command = shellQuoted(cli_) + " " + shellQuoted(MORVANE_SAMPLE) +
                                    " --game-ready " + options + " -o " +
                                    shellQuoted(map.string()) + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        fs::remove_all(kept);
        const std::string compile =
            "bash " + shellQuoted((tools_ / "compile-check.sh").string()) + " " +
            shellQuoted(map.string()) + " --rad --rad-args " + shellQuoted(radRecipe()) +
            (bspArgs.empty() ? "" : " --bsp-args " + shellQuoted(bspArgs)) + " --keep " +
            shellQuoted(kept.string()) + " --log " + shellQuoted(log.string()) +
            " --timeout 60 --build " + shellQuoted(MORVANE_Q2_BUILD) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(compile.c_str()), 0) << compile;

        const std::string bsp = fileText(kept / "baseq2/maps/check.bsp");
        const morvane::CompiledLevelRead read =
            readCompiledLevel(std::vector<std::uint8_t>(bsp.begin(), bsp.end()));
        ASSERT_TRUE(read.level) << read.problem;
        const CompiledLevel& level = *read.level;
        EXPECT_EQ(level.format, bspArgs.empty() ? BspFormat::Quake2 : BspFormat::Quake2Extended);

        const CompilerLog said = readLog(fileText(log));
        EXPECT_EQ(level.patches, said.patches);
        EXPECT_EQ(level.lightBytes, said.lightBytes);
        EXPECT_GT(level.lightBytes, 0);
        for (const auto& [name, counted] :
             {std::pair{"brushes", level.brushes}, std::pair{"brushsides", level.brushSides},
              std::pair{"planes", level.planes},
              std::pair{"faces", level.count(CompilerLimit::Faces)},
              std::pair{"leafbrushes", level.count(CompilerLimit::LeafBrushes)},
              std::pair{"leaffaces", level.count(CompilerLimit::LeafFaces)},
              std::pair{"nodes", level.count(CompilerLimit::Nodes)},
              std::pair{"leafs", level.count(CompilerLimit::Leafs)},
              std::pair{"vertices", level.count(CompilerLimit::Vertices)},
              std::pair{"edges", level.count(CompilerLimit::Edges)},
              std::pair{"surfedges", level.count(CompilerLimit::SurfaceEdges)}}) {
            ASSERT_TRUE(said.lumps.count(name)) << "the log names no " << name;
            EXPECT_EQ(counted, said.lumps.at(name)) << name;
        }
        EXPECT_EQ(level.count(CompilerLimit::Clipnodes), 0);
        EXPECT_EQ(level.count(CompilerLimit::Marksurfaces), 0);
    }

    fs::path tools_;
    std::string cli_;
    std::unique_ptr<testing::TestFolder> folder_;
};

// The sky's hull: its faces have patches and no lightmaps.
TEST_F(CompiledLevelRead, SampleUnderTheSky) {
    expectReadAsCompiled("");
}

// A lit hull of wide cells 3,000 units tall: the walls and the ceiling have lightmaps, cut
// by the bsp stage, and long faces that rad halves many times.
TEST_F(CompiledLevelRead, LitHullOfWideCells) {
    expectReadAsCompiled(
        "--fields-x 8 --fields-y 8 --units-x 448 --units-y 448 --z-low 0 --z-high 512 "
        "--headroom 3000 --hull-texture e1u1/c_met11_2");
}

// The extended format's wider world and 32-bit fields.
TEST_F(CompiledLevelRead, ExtendedFormat) {
    expectReadAsCompiled(
        "--target q2-extended --fields-x 16 --fields-y 16 --units-x 300 --units-y 300", "-qbsp");
}

}  // namespace
}  // namespace morvane
