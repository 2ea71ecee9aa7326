// make-heightfield [--channels=LAYOUT] PATTERN WIDTH HEIGHT OUT [SEED]
// Writes a test heightfield: ramp-x, ramp-y, step-x, pyramid, hills, pillar, noise (with
// SEED), or flat (every sample SEED). The name of OUT chooses the form: .tga an 8-bit Targa,
// .png a 16-bit PNG (grey unless
// --channels=grey-alpha, rgb or rgba says otherwise, every colour channel the same
// grey), .r16 or .raw 16-bit little-endian RAW samples.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ImageWriters.h"
#include "TargaWriter.h"

using namespace morvane::tools;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: make-heightfield [--channels=grey|grey-alpha|rgb|rgba] "
                 "ramp-x|ramp-y|step-x|pyramid|hills|pillar|noise|flat WIDTH HEIGHT "
                 "OUT.tga|OUT.png|OUT.r16 "
                 "[SEED]\n");
    return 2;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool channelsFrom(const std::string& name, PngColour& colour) {
    const struct {
        const char* name;
        PngColour colour;
    } layouts[] = {{"grey", PngColour::Grey},
                   {"grey-alpha", PngColour::GreyAlpha},
                   {"rgb", PngColour::Rgb},
                   {"rgba", PngColour::Rgba}};
    for (const auto& layout : layouts) {
        if (name == layout.name) {
            colour = layout.colour;
            return true;
        }
    }
    return false;
}

// The file's bytes, or none for an unknown pattern (reported here).
std::vector<std::uint8_t> encode(const std::string& pattern, int width, int height,
                                 std::uint32_t seed, const std::string& out, PngColour colour) {
    const bool deep = !endsWith(out, ".tga");
    Heightmap map;
    DeepHeightmap deepMap;
    const bool known = deep ? makeDeepPattern(pattern, width, height, seed, deepMap)
                            : makePattern(pattern, width, height, seed, map);
    if (!known) {
        std::fprintf(stderr, "make-heightfield: unknown pattern %s\n", pattern.c_str());
        return {};
    }
    if (!deep) return encodeTarga(map);
    if (endsWith(out, ".png")) return encodePng(pngPictureOf(deepMap, colour));
    return encodeRaw16(deepMap, false);
}

}  // namespace

int main(int argc, char** argv) {
    PngColour colour = PngColour::Grey;
    int first = 1;
    const std::string option = argc > 1 ? argv[1] : "";
    if (option.rfind("--channels=", 0) == 0) {
        if (!channelsFrom(option.substr(11), colour)) return usage();
        first = 2;
    }
    const int count = argc - first;
    if (count < 4 || count > 5) return usage();
    const std::string pattern = argv[first];
    const int width = std::atoi(argv[first + 1]);
    const int height = std::atoi(argv[first + 2]);
    const std::string out = argv[first + 3];
    const std::uint32_t seed = count == 5 ? std::uint32_t(std::atoi(argv[first + 4])) : 1;
    if (width < 1 || width > 65535 || height < 1 || height > 65535) {
        std::fprintf(stderr, "make-heightfield: WIDTH and HEIGHT must be 1..65535\n");
        return 2;
    }
    if (!endsWith(out, ".tga") && !endsWith(out, ".png") && !endsWith(out, ".r16") &&
        !endsWith(out, ".raw")) {
        std::fprintf(stderr, "make-heightfield: %s: name it .tga, .png, .r16 or .raw\n",
                     out.c_str());
        return 2;
    }
    const std::vector<std::uint8_t> bytes = encode(pattern, width, height, seed, out, colour);
    if (bytes.empty()) return 2;
    if (!writeFile(out, bytes)) {
        std::fprintf(stderr, "make-heightfield: %s: can't write\n", out.c_str());
        return 1;
    }
    return 0;
}
