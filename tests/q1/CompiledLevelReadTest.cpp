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

#include "CompilerFixture.h"
#include "compiler/CompiledLevel.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

class CompiledLevelRead : public testing::CompilerFixture {
  protected:
    void SetUp() override {
        useCompiler(MORVANE_ERICW_TOOLS_DIR, "Quake 1", "MORVANE_ERICW_TOOLS_DIR", "q1-read");
    }

    // The sample's level for Quake 1 with the command line's options, compiled by qbsp: the
    // reader's counts are bspinfo's.
    void expectReadAsCompiled(const std::string& options, bool bsp2) {
        const fs::path map = folder_->path() / "level.map", kept = folder_->path() / "kept";
        const std::string command = testing::shellQuoted(cli_) + " " +
                                    testing::shellQuoted(MORVANE_SAMPLE) +
                                    " --game quake1 --game-ready " + options + " -o " +
                                    testing::shellQuoted(map.string()) + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // The label's own build of the compiler (q1.build-compiler: a mended copy in
        // BUILD/tools, its programs in BUILD/bin), never built again here: the other q1
        // tests compile with it at the same time.
        const fs::path build = MORVANE_Q1_BUILD;
        const std::string bin = (build / "bin").string();
        const std::string compile =
            "bash " + testing::shellQuoted((build / "tools" / "compile-check.sh").string()) + " " +
            testing::shellQuoted(map.string()) + (bsp2 ? " --bsp2" : "") + " --keep " +
            testing::shellQuoted(kept.string()) + " --timeout 60 --build " +
            testing::shellQuoted(bin) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
        const fs::path bsp = kept / "check.bsp";
        const std::string info =
            testing::commandOutput(testing::shellQuoted(bin + "/bspinfo/bspinfo") + " " +
                                   testing::shellQuoted(bsp.string()));

        std::map<std::string, std::int64_t> counted;
        std::istringstream lines(info);
        std::string line;
        const std::regex count("^\\s*(\\d+) (\\w+)");
        std::smatch m;
        while (std::getline(lines, line)) {
            if (std::regex_search(line, m, count)) counted[m[2]] = std::stoll(m[1]);
        }

        const std::string bytes = testing::fileText(bsp);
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
};

TEST_F(CompiledLevelRead, Version29) {
    expectReadAsCompiled("", false);
}

TEST_F(CompiledLevelRead, Bsp2) {
    expectReadAsCompiled("--target q1-bsp2 --fields-x 16 --fields-y 16", true);
}

}  // namespace
}  // namespace morvane
