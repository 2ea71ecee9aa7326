// The limits counter against a real Quake 2 compiler: sealed maps of the command line's
// terrain and of a mesh of large free-angled triangles, compiled (bsp stage), and the
// estimates compared with the brushes, brush sides and planes of the compiled level.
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
#include "MapBrushReader.h"
#include "TargaWriter.h"
#include "TestBrushes.h"
#include "compiler/CompiledLevel.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

using testing::Brush;
using testing::shellQuoted;

struct Counts {
    std::int64_t brushes = -1, sides = -1, planes = -1;
};

// The last line a shell command printed that starts with `start`.
std::string lastLineMatching(const std::string& command, const std::string& start) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string found;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        if (std::string(buffer).rfind(start, 0) == 0) found = buffer;
    }
    pclose(pipe);
    return found;
}

// The last line a shell command printed.
std::string lastLine(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text = buffer;
    pclose(pipe);
    return text;
}

std::vector<Brush> readBrushes(const fs::path& map) {
    std::ifstream in(map, std::ios::binary);
    std::vector<tools::MapBrush> read;
    std::string problem;
    EXPECT_TRUE(tools::readMapBrushes(in, read, problem)) << map << ": " << problem;
    std::vector<Brush> brushes;
    for (const tools::MapBrush& brush : read) brushes.push_back(brush.lines);
    return brushes;
}

void writeLine(std::ostream& out, const PlaneLine& line, const char* texture, const char* end) {
    for (const MapVector& p : line.points) out << "( " << p.x << ' ' << p.y << ' ' << p.z << " ) ";
    out << texture << " 0 0 0 1 1" << end << "\r\n";
}

struct Box {
    MapVector lo, hi;
};

Box boundsOf(const std::vector<Brush>& brushes) {
    Box b{brushes[0][0].points[0], brushes[0][0].points[0]};
    for (const Brush& brush : brushes) {
        for (const PlaneLine& line : brush) {
            for (const MapVector& p : line.points) {
                b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
                b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
            }
        }
    }
    return b;
}

// The terrain as detail, walls of sky touching it, a ceiling 256 above it, a player
// start above its middle. Returns every brush in the order written.
std::vector<Brush> writeSealed(const fs::path& map, const std::vector<Brush>& terrain) {
    const Box b = boundsOf(terrain);
    std::vector<Brush> all = terrain;
    for (const Brush& wall :
         testing::walls({b.lo.x, b.lo.y, b.lo.z - 16}, {b.hi.x, b.hi.y, b.hi.z + 256}, 16)) {
        all.push_back(wall);
    }
    std::ofstream out(map, std::ios::binary);
    out << "{\r\n\"classname\" \"worldspawn\"\r\n\"sky\" \"unit1_\"\r\n";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool isTerrain = i < terrain.size();
        out << "{\r\n";
        for (const PlaneLine& line : all[i]) {
            writeLine(out, line, isTerrain ? "e1u1/c_met11_2" : "e1u1/sky1",
                      isTerrain ? " 134217728 0 0" : " 0 4 0");
        }
        out << "}\r\n";
    }
    out << "}\r\n{\r\n\"classname\" \"info_player_start\"\r\n\"origin\" \""
        << (b.lo.x + b.hi.x) / 2 + 1 << ' ' << (b.lo.y + b.hi.y) / 2 + 1 << ' ' << b.hi.z + 64
        << "\"\r\n}\r\n";
    return all;
}

// A mesh of large triangles over a jittered lattice of grid vertices, heights from a
// smooth bump, on one flat floor: what a simplifier hands the writer.
std::vector<Brush> triangleMesh() {
    constexpr std::int32_t kSteps = 12, kStep = 256;
    std::uint32_t seed = 7;
    const auto jitter = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 16) % 129) - 64;
    };
    std::vector<std::vector<MapVector>> v(kSteps + 1, std::vector<MapVector>(kSteps + 1));
    for (std::int32_t i = 0; i <= kSteps; ++i) {
        for (std::int32_t j = 0; j <= kSteps; ++j) {
            const bool inner = i > 0 && i < kSteps && j > 0 && j < kSteps;
            const std::int32_t x = i * kStep + (inner ? jitter() : 0);
            const std::int32_t y = -(j * kStep + (inner ? jitter() : 0));
            const std::int32_t z = (x * (3072 - x) + y * (3072 + y)) / 9000 + jitter() / 4;
            v[i][j] = {x, y, z};
        }
    }
    std::vector<Brush> mesh;
    for (std::int32_t i = 0; i < kSteps; ++i) {
        for (std::int32_t j = 0; j < kSteps; ++j) {
            const MapVector a = v[i][j + 1], b = v[i][j], c = v[i + 1][j], d = v[i + 1][j + 1];
            mesh.push_back(testing::prismOnFloor({a, b, c}, -400));
            mesh.push_back(testing::prismOnFloor({a, c, d}, -400));
        }
    }
    return mesh;
}

class CompilerCounts : public testing::CompilerFixture {
  protected:
    void SetUp() override {
        useCompiler(MORVANE_Q2TOOLS_DIR, "Quake 2", "MORVANE_Q2TOOLS_DIR", "q2");
    }

    fs::path path(const char* name) const { return folder_->path() / name; }

    std::vector<Brush> terrain(const std::string& image, const std::string& options) {
        const fs::path map = path("terrain.map");
        const std::string command = testing::shellQuoted(cli_) + " " + testing::shellQuoted(image) +
                                    " " + options + " -o " + testing::shellQuoted(map.string());
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return readBrushes(map);
    }

    Counts compile(const fs::path& map, const std::string& stages = "") {
        const std::string line =
            lastLine("bash " + testing::shellQuoted((tools_ / "compile-check.sh").string()) + " " +
                     testing::shellQuoted(map.string()) + " " + stages + " --timeout 60 --build " +
                     testing::shellQuoted(MORVANE_Q2_BUILD) + " 2>&1");
        const std::regex counts("compiled: (\\d+) brushes, (\\d+) brush sides, (\\d+) planes");
        std::smatch m;
        EXPECT_TRUE(std::regex_search(line, m, counts)) << "compiler: " << line;
        if (m.empty()) return {};
        return {std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3])};
    }

    // The compiler's own counts, exactly.
    void expectEstimates(const std::vector<Brush>& terrain) {
        const fs::path map = path("sealed.map");
        const std::vector<Brush> all = writeSealed(map, terrain);
        std::vector<tools::MapBrush> brushes;
        for (const Brush& brush : all) brushes.push_back({brush, {}});
        expectEstimatesHold(tools::estimateLimits(brushes), compile(map));
    }

    // A level as the command line writes it with --game-ready: it compiles, vis
    // included, with every brush it holds, and the estimates hold.
    void expectGameReadyCompiles(const std::string& image, const std::string& options) {
        const fs::path map = path("level.map");
        const std::string command = testing::shellQuoted(cli_) + " " + testing::shellQuoted(image) +
                                    " --game-ready " + options + " -o " +
                                    testing::shellQuoted(map.string()) + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(map, std::ios::binary);
        std::vector<tools::MapBrush> brushes;
        std::string problem;
        ASSERT_TRUE(tools::readMapBrushes(in, brushes, problem)) << problem;
        expectEstimatesHold(tools::estimateLimits(brushes), compile(map, "--vis"));
    }

    void expectEstimatesHold(const LimitsEstimate& e, const Counts& c) {
        EXPECT_EQ(e.brushes, c.brushes);
        for (const auto& [what, estimate, counted] :
             {std::tuple{"brush sides", e.brushSides, c.sides},
              std::tuple{"planes", e.planes, c.planes}}) {
            EXPECT_EQ(estimate.known, LimitCount::Known::Counted) << what;
            EXPECT_EQ(estimate.value, counted) << what;
        }
    }
};

TEST_F(CompilerCounts, SampleTerrain) {
    expectEstimates(terrain(MORVANE_SAMPLE, ""));
}

// 46 x 46 smoothed cells sit just under the side limit.
TEST_F(CompilerCounts, NoisyTerrainNearTheSideLimit) {
    const fs::path image = path("noise.tga");
    ASSERT_TRUE(tools::writeFile(image.string(), tools::encodeTarga(tools::makeNoise(47, 47, 1))));
    expectEstimates(terrain(image.string(), "--fields-x 46 --fields-y 46"));
}

TEST_F(CompilerCounts, MeshOfLargeTriangles) {
    expectEstimates(triangleMesh());
}

// Simplified terrains, at a fixed bound and at the one --fit finds: the sample at 64 x 64
// cells and at 128 x 128 of 48 units (128 cells of 64 units reach 4096 even centred),
// a noisy and a flat heightfield.
TEST_F(CompilerCounts, SimplifiedLevelsCompileAsCounted) {
    const fs::path noise = path("noise.tga");
    const fs::path flat = path("flat.tga");
    ASSERT_TRUE(tools::writeFile(noise.string(), tools::encodeTarga(tools::makeNoise(65, 65, 3))));
    ASSERT_TRUE(tools::writeFile(flat.string(), tools::encodeTarga(tools::makeRampX(1, 1))));
    const std::string sample64 = "--fields-x 64 --fields-y 64 --z-low 0 --z-high 512";
    const std::string sample128 =
        "--fields-x 128 --fields-y 128 --units-x 48 --units-y 48 --z-low 0 --z-high 512";
    // Noise simplifies least: 64 x 64 noisy cells pass the side limit even at 8 units.
    const std::string noisy = "--fields-x 40 --fields-y 40 --units-x 48 --units-y 48";
    const std::string grid64 = "--fields-x 64 --fields-y 64 --units-x 48 --units-y 48";
    const struct {
        std::string image, options;
    } cases[] = {
        {MORVANE_SAMPLE, sample64 + " --max-error 8"},  {MORVANE_SAMPLE, sample64 + " --fit"},
        {MORVANE_SAMPLE, sample128 + " --max-error 8"}, {MORVANE_SAMPLE, sample128 + " --fit"},
        {noise.string(), noisy + " --max-error 8"},     {noise.string(), noisy + " --fit"},
        {flat.string(), grid64 + " --max-error 8"},     {flat.string(), grid64 + " --fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image + " " + c.options);
        expectGameReadyCompiles(c.image, c.options);
    }
}

// The counts the summary estimates, by its names and in the compiled level (its lumps, and
// rad's patches and light data from its faces by rad's own rules, RadRules), and how far
// above the compiled count each estimate may stand.
struct EstimatedCount {
    const char* ours;
    std::int64_t (*compiled)(const CompiledLevel&);
    double most;  // the largest estimate / compiled count the table allows
};
template <CompilerLimit limit>
std::int64_t treeCount(const CompiledLevel& level) {
    return level.count(limit);
}
const EstimatedCount kEstimatedCounts[] = {
    {"faces", treeCount<CompilerLimit::Faces>, 1.45},
    {"leaf brushes", treeCount<CompilerLimit::LeafBrushes>, 3.1},
    {"leaf faces", treeCount<CompilerLimit::LeafFaces>, 1.45},
    {"nodes", treeCount<CompilerLimit::Nodes>, 1.8},
    {"leafs", treeCount<CompilerLimit::Leafs>, 1.8},
    {"vertices", treeCount<CompilerLimit::Vertices>, 1.9},
    {"edges", treeCount<CompilerLimit::Edges>, 2.25},
    {"surface edges", treeCount<CompilerLimit::SurfaceEdges>, 2.3},
    {"light patches", [](const CompiledLevel& level) { return level.patches; }, 1.5},
    {"bytes of light data", [](const CompiledLevel& level) { return level.lightBytes; }, 1.5},
};

std::int64_t grouped(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c != ',') digits += c;
    }
    return std::stoll(digits);
}

// The estimates against what the compiler builds, on a table of sealed game-ready terrains:
// white noise of 16 to 64 cells, smoothed noise, a pyramid's ridges, flat ground, a cliff,
// cells of 2 units and of 3,560, real elevation data at 1,024 and 3,000 units high; full
// grids, --max-error and --fit, 16 to 256 cells; a sky hull and a lit one. Each level is
// compiled once (the bsp stage); every estimate stands at or above the compiled count and
// within its count's margin.
TEST_F(CompilerCounts, EstimatesStandJustAboveTheCompiledCounts) {
    const std::string dem = MORVANE_TEST_DATA "/dem-jacksboro-256.tga";
    const auto pattern = [&](const char* name, int side, std::uint32_t seed) {
        const fs::path file = path(
            (std::string(name) + "-" + std::to_string(side) + "-" + std::to_string(seed) + ".tga")
                .c_str());
        tools::Heightmap map;
        EXPECT_TRUE(tools::makePattern(name, side, side, seed, map)) << name;
        EXPECT_TRUE(tools::writeFile(file.string(), tools::encodeTarga(map)));
        return file.string();
    };
    const struct {
        std::string name, image, options;
    } rows[] = {
        {"noise 16", pattern("noise", 17, 5), "--fields-x 16 --fields-y 16 --z-low 0 --z-high 256"},
        {"noise 32", pattern("noise", 33, 7), "--fields-x 32 --fields-y 32 --z-low 0 --z-high 512"},
        {"noise 64 at 16", pattern("noise", 65, 7),
         "--fields-x 64 --fields-y 64 --units-x 48 --units-y 48 --max-error 16"},
        {"smoothed noise", pattern("noise", 9, 3),
         "--fields-x 64 --fields-y 64 --units-x 48 --units-y 48 --z-low 0 --z-high 1024 "
         "--max-error 4"},
        {"pyramid", pattern("pyramid", 65, 0),
         "--fields-x 64 --fields-y 64 --units-x 48 --units-y 48 --z-high 512 --fit"},
        {"flat", pattern("ramp-x", 1, 0), "--fields-x 30 --fields-y 30"},
        {"cliff", pattern("step-x", 33, 0),
         "--fields-x 32 --fields-y 32 --z-low 0 --z-high 1024 --no-interpolate"},
        {"steep 2-unit cells", pattern("noise", 41, 7),
         "--fields-x 40 --fields-y 40 --units-x 2 --units-y 2 --z-low 0 --z-high 3000 --fit"},
        {"elevation 1024, 128", dem,
         "--fields-x 128 --fields-y 128 --units-x 48 --units-y 48 --z-low 0 --z-high 1024 --fit"},
        {"elevation 3000, 40", dem,
         "--fields-x 40 --fields-y 40 --units-x 64 --units-y 64 --z-low 0 --z-high 3000"},
        {"elevation 3000, 256", dem,
         "--fields-x 256 --fields-y 256 --units-x 24 --units-y 24 --z-low 0 --z-high 3000 --fit"},
        {"hills 256", pattern("hills", 129, 0),
         "--fields-x 256 --fields-y 256 --units-x 16 --units-y 16 --z-high 256 --max-error 2"},
        {"lit hull", MORVANE_SAMPLE,
         "--fields-x 8 --fields-y 8 --units-x 448 --units-y 448 --z-low 0 --z-high 512 "
         "--headroom 7000 --offset 0 0 -3600 --hull-texture e1u1/c_met11_2 --fit"},
        {"cells of 3,560 units", pattern("noise", 64, 7),
         "--target q2-extended --fields-x 16 --fields-y 16 --units-x 3560 --units-y 3560 "
         "--units-z 8 --z-high 8000 --max-error 3000"},
    };
    const std::regex estimate("([a-z ]+) about ([0-9,]+) of");
    std::printf("%-22s %-20s %10s %10s %6s\n", "row", "count", "estimate", "compiled", "ratio");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name + ": " + row.options);
        const fs::path map = path("table.map");
        std::string summary;
        for (const char* start :
             {"The compiler's tree, estimated: ", "The light stage, estimated: "}) {
            summary += lastLineMatching(shellQuoted(cli_) + " " + shellQuoted(row.image) +
                                            " --game-ready " + row.options + " --summary -o " +
                                            shellQuoted(map.string()) + " 2>/dev/null",
                                        start);
        }
        std::map<std::string, std::int64_t> estimates;
        for (auto it = std::sregex_iterator(summary.begin(), summary.end(), estimate);
             it != std::sregex_iterator(); ++it) {
            std::string name = (*it)[1];
            name.erase(0, name.find_first_not_of(' '));
            estimates[name] = grouped((*it)[2]);
        }
        const fs::path kept = path("kept");
        fs::remove_all(kept);
        const bool extended = row.options.find("q2-extended") != std::string::npos;
        compile(map,
                "--keep " + shellQuoted(kept.string()) + (extended ? " --bsp-args -qbsp" : ""));
        std::ifstream in(kept / "baseq2" / "maps" / "check.bsp", std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const CompiledLevelRead read = readCompiledLevel(bytes);
        ASSERT_TRUE(read.level) << read.problem;
        for (const EstimatedCount& count : kEstimatedCounts) {
            ASSERT_EQ(estimates.count(count.ours), 1u) << count.ours << " in " << summary;
            const double e = double(estimates[count.ours]);
            const double c = double(count.compiled(*read.level));
            std::printf("%-22s %-20s %10.0f %10.0f %6.2f\n", row.name.c_str(), count.ours, e, c,
                        e / c);
            EXPECT_GE(e, c) << count.ours;
            // The summary rounds an estimate up to a multiple of 10 below 1,000, of 100 above.
            EXPECT_LE(e, count.most * c + (e < 1000 ? 10 : 100)) << count.ours;
        }
    }
}

}  // namespace
}  // namespace morvane
