// --max-error as a user sees its result: the map's own text, read back, must put the
// terrain's top surface within the bound of every vertex height of the full map. The
// surface is rebuilt from the brushes alone: the vertical line through a vertex against
// each brush's side planes, then its top plane's height there.
#include <array>
#include <cmath>
#include <map>
#include <sstream>

#include <stb/stb_image.h>

#include "CommandLineFixture.h"
#include "MapBrushReader.h"

namespace morvane::testing {
namespace {

using Vector = std::array<double, 3>;

Vector minus(const MapVector& a, const MapVector& b) {
    return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
}

// The plane line's normal, (p1 - p2) x (p3 - p2), pointing out of its brush.
Vector normalOf(const PlaneLine& line) {
    const Vector u = minus(line.points[0], line.points[1]);
    const Vector v = minus(line.points[2], line.points[1]);
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

std::vector<tools::MapBrush> brushesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<tools::MapBrush> brushes;
    std::string problem;
    EXPECT_TRUE(tools::readMapBrushes(in, brushes, problem)) << problem;
    return brushes;
}

using Heights = std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t>;

// The full map's top faces (each prism's fourth plane line) name every vertex.
Heights vertexHeights(const std::vector<tools::MapBrush>& full) {
    Heights heights;
    for (const tools::MapBrush& brush : full) {
        for (const MapVector& p : brush.lines.at(3).points) heights[{p.x, p.y}] = p.z;
    }
    return heights;
}

// The top surface's height over (x, y) from the one brush whose three sides hold it.
std::optional<double> surfaceAt(const std::vector<tools::MapBrush>& brushes, double x, double y) {
    for (const tools::MapBrush& brush : brushes) {
        bool inside = true;
        for (int side = 0; side < 3 && inside; ++side) {
            const PlaneLine& line = brush.lines[std::size_t(side)];
            const Vector n = normalOf(line);
            const MapVector& p = line.points[1];
            inside = n[0] * (x - p.x) + n[1] * (y - p.y) <= 0;
        }
        if (!inside) continue;
        const PlaneLine& top = brush.lines[3];
        const Vector n = normalOf(top);
        const MapVector& p = top.points[1];
        return p.z - (n[0] * (x - p.x) + n[1] * (y - p.y)) / n[2];
    }
    return {};
}

class SimplifiedTerrainTest : public CommandLineTest {};

TEST_F(SimplifiedTerrainTest, TheWrittenSurfaceStaysWithinTheBound) {
    const std::string hills = image("hills.tga", tools::makeHills(33, 33));
    const std::string noise = image("noise.tga", tools::makeNoise(30, 20, 5));
    const struct {
        std::string image, options;
        double maxError;
    } cases[] = {
        {hills, "--fields-x 32 --fields-y 24", 0},
        {hills, "--fields-x 32 --fields-y 24 --z-high 400", 1},
        {hills, "--fields-x 32 --fields-y 24 --z-high 400", 8},
        {noise, "--fields-x 29 --fields-y 19 --no-interpolate --units-x 48", 1},
        {noise, "--fields-x 29 --fields-y 19 --units-y 80", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + " --max-error " + std::to_string(c.maxError));
        const ProgramRun full = run(shellQuoted(c.image) + " -o - " + c.options);
        std::ostringstream bound;
        bound << c.maxError;
        const ProgramRun simplified =
            run(shellQuoted(c.image) + " -o - " + c.options + " --max-error " + bound.str());
        ASSERT_EQ(simplified.exitCode, 0) << simplified.err;
        const Heights heights = vertexHeights(brushesOf(full.out));
        const std::vector<tools::MapBrush> brushes = brushesOf(simplified.out);
        EXPECT_LT(brushes.size(), full.out.size());
        for (const auto& [vertex, height] : heights) {
            const auto z = surfaceAt(brushes, vertex.first, vertex.second);
            ASSERT_TRUE(z.has_value()) << "no brush over " << vertex.first << " " << vertex.second;
            EXPECT_LE(std::abs(*z - height), c.maxError + 1e-9)
                << "at " << vertex.first << " " << vertex.second;
        }
    }
}

// Fewer brushes than cells, numbered from 0 without gaps, every line in CR LF.
TEST_F(SimplifiedTerrainTest, BrushesNumberedAsTodayWithOneFloor) {
    const std::string hills = image("hills.tga", tools::makeHills(33, 33));
    const ProgramRun result =
        run(shellQuoted(hills) + " -o - --fields-x 16 --fields-y 16 --max-error 4");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<tools::MapBrush> brushes = brushesOf(result.out);
    ASSERT_LT(brushes.size(), 2u * 16 * 16);
    for (std::size_t i = 0; i < brushes.size(); ++i) {
        EXPECT_NE(result.out.find("// brush " + std::to_string(i) + "\r\n{\r\n"),
                  std::string::npos);
    }
    EXPECT_EQ(result.out.find("// brush " + std::to_string(brushes.size())), std::string::npos);
    // Every bottom (the fifth plane line) lies on the same floor.
    const std::int32_t floor = brushes[0].lines[4].points[0].z;
    for (const tools::MapBrush& brush : brushes) {
        for (const MapVector& p : brush.lines[4].points) EXPECT_EQ(p.z, floor);
    }
    EXPECT_EQ(result.out.find('\n'), result.out.find("\r\n") + 1);
}

// --fit takes the smallest bound, in half units, at which the counts fit, and says so.
TEST_F(SimplifiedTerrainTest, FitChoosesTheSmallestBoundThatFits) {
    const std::string sample = MORVANE_SAMPLE_IMAGE;
    const std::string options =
        " --game-ready --fields-x 128 --fields-y 128 --units-x 48 --units-y 48 --z-low 0 "
        "--z-high 512 -o " +
        shellQuoted((folder / "fit.map").string());
    const ProgramRun fit = run(shellQuoted(sample) + options + " --fit");
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    // Light data binds, at under 5% of the height range: no warning.
    EXPECT_EQ(fit.err,
              "morvane-cli: --fit: --max-error 3.5 fits the compiler's limits, bound by bytes of "
              "light data (--max-error 3 breaks them); up to 0.8% of the height range lost (3.5 "
              "of 452 units), 1,772 of the full grid's 32,768 terrain brushes kept\n");
    // Half a unit less does not fit.
    const ProgramRun tighter = run(shellQuoted(sample) + options + " --max-error 3");
    EXPECT_NE(tighter.err.find("the compiler takes at most"), std::string::npos) << tighter.err;

    const ProgramRun both = run(shellQuoted(sample) + options + " --fit --max-error 2");
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(textLines(both.err), "morvane-cli: --max-error excludes --fit (see --help)\n");
}

// The fit says what bound it and what it cost; a limit that grows with the drawn area,
// binding at more than 5% of the height range lost, is warned of with what keeps the detail.
TEST_F(SimplifiedTerrainTest, AFitSaysWhatItCost) {
    const std::string sample = MORVANE_SAMPLE_IMAGE;
    const std::string noise = image("noise.tga", tools::makeNoise(129, 129, 7));
    const std::string hills = image("hills.tga", tools::makeHills(33, 33));
    const struct {
        std::string image, options;
        const char *limit, *report, *warning;  // the report from its bound on; no warning: ""
    } cases[] = {
        {noise,
         "--game-ready --fields-x 128 --fields-y 128 --units-x 48 --units-y 48 --z-low 0 --z-high "
         "512",
         "bytes of light data",
         "162 fits the compiler's limits, bound by bytes of light data (--max-error 161.5 "
         "breaks them); up to 36.8% of the height range lost (162 of 440 units), 1,242 of "
         "the full grid's 32,768 terrain brushes kept",
         "--fit gives up to 36.8% of the height range to bytes of light data, which grow with "
         "the level's drawn area and which no error bound shrinks much. To keep the detail use "
         "fewer cells or smaller --units-x and --units-y, or --target q2-extended for the "
         "engines that load the extended format."},
        {noise, "--game-ready --fields-x 64 --fields-y 64 --z-low 0 --z-high 512",
         "bytes of light data",
         "61.5 fits the compiler's limits, bound by bytes of light data (--max-error 61 breaks "
         "them); up to 15.8% of the height range lost (61.5 of 389 units), 3,726 of the full "
         "grid's 8,192 terrain brushes kept",
         "--fit gives up to 15.8% of the height range to bytes of light data, which grow with "
         "the level's drawn area and which no error bound shrinks much. To keep the detail use "
         "fewer cells or smaller --units-x and --units-y, or --target q2-extended for the "
         "engines that load the extended format."},
        {sample, "--game-ready --fields-x 64 --fields-y 64 --z-low 0 --z-high 1024", "leaf brushes",
         "5 fits the compiler's limits, bound by leaf brushes (--max-error 4.5 breaks them); up "
         "to 0.6% of the height range lost (5 of 897 units), 3,116 of the full grid's 8,192 "
         "terrain brushes kept",
         ""},
        {sample, "--fields-x 64 --fields-y 64 --units-x 24 --units-y 24", "brush sides",
         "0.5 fits the compiler's limits, bound by brush sides (--max-error 0 breaks them); up "
         "to 0.5% of the height range lost (0.5 of 111 units), 2,822 of the full grid's 8,192 "
         "terrain brushes kept",
         ""},
        {hills,
         "--fields-x 32 --fields-y 32 --units-x 2 --units-y 2 --z-low -4000 --z-high 4000 "
         "--no-interpolate",
         "tops too steep for the compiler",
         "236 fits the compiler's limits, bound by tops too steep for the compiler (--max-error "
         "235.5 leaves some); up to 3.4% of the height range lost (236 of 7,027 units), 337 of "
         "the full grid's 2,048 terrain brushes kept",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun fit = run(shellQuoted(c.image) + " --fit --summary " + c.options + " -o " +
                                   shellQuoted((folder / "fit.map").string()));
        ASSERT_EQ(fit.exitCode, 0) << fit.err;
        // The fit's own lines; the starts' notes may come too.
        std::istringstream err(fit.err);
        std::string fitLines;
        for (std::string line; std::getline(err, line);) {
            if (line.find("--fit") != std::string::npos) fitLines += line + "\n";
        }
        const std::string warning =
            *c.warning ? "morvane-cli: warning: " + std::string(c.warning) + "\n" : "";
        EXPECT_EQ(fitLines,
                  "morvane-cli: --fit: --max-error " + std::string(c.report) + "\n" + warning);
        EXPECT_NE(fit.out.find("\nFit: bound by " + std::string(c.limit) + " (--max-error "),
                  std::string::npos)
            << fit.out;
    }
}

// The mesh preview draws the simplified triangles' edges: fewer lines than the grid's.
TEST_F(SimplifiedTerrainTest, MeshPreviewDrawsTheSimplifiedEdges) {
    const std::string hills = image("hills.tga", tools::makeHills(33, 33));
    const auto blackPixels = [&](const std::string& options) {
        const fs::path picture = folder / "mesh.png";
        const ProgramRun result =
            run(shellQuoted(hills) + " --fields-x 32 --fields-y 32 " + options +
                " --preview-mode mesh --preview " + shellQuoted(picture.string()));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(picture.string().c_str(), &width, &height, &channels, 3);
        int black = 0;
        for (int i = 0; pixels != nullptr && i < width * height; ++i) {
            black += pixels[3 * i] == 0 && pixels[3 * i + 1] == 0 && pixels[3 * i + 2] == 0;
        }
        stbi_image_free(pixels);
        return black;
    };
    const int full = blackPixels("");
    const int simplified = blackPixels("--max-error 4");
    EXPECT_GT(simplified, 100);
    EXPECT_LT(simplified, full);
}

}  // namespace
}  // namespace morvane::testing
