// make-heightfield PATTERN WIDTH HEIGHT OUT.tga [SEED]
// Writes a test heightfield: ramp-x, ramp-y, pyramid, hills, or noise (with SEED).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TargaWriter.h"

using namespace morvane::tools;

int main(int argc, char** argv) {
    if (argc < 5 || argc > 6) {
        std::fprintf(stderr,
                     "usage: make-heightfield ramp-x|ramp-y|pyramid|hills|noise WIDTH HEIGHT "
                     "OUT.tga [SEED]\n");
        return 2;
    }
    const std::string pattern = argv[1];
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (width < 1 || width > 65535 || height < 1 || height > 65535) {
        std::fprintf(stderr, "make-heightfield: WIDTH and HEIGHT must be 1..65535\n");
        return 2;
    }
    Heightmap map;
    if (pattern == "ramp-x")
        map = makeRampX(width, height);
    else if (pattern == "ramp-y")
        map = makeRampY(width, height);
    else if (pattern == "pyramid")
        map = makePyramid(width, height);
    else if (pattern == "hills")
        map = makeHills(width, height);
    else if (pattern == "noise")
        map = makeNoise(width, height, argc == 6 ? std::atoi(argv[5]) : 1);
    else {
        std::fprintf(stderr, "make-heightfield: unknown pattern %s\n", pattern.c_str());
        return 2;
    }
    if (!writeFile(argv[4], encodeTarga(map))) {
        std::fprintf(stderr, "make-heightfield: %s: can't write\n", argv[4]);
        return 1;
    }
    return 0;
}
