// Test and sample heightfields: the patterns, at 8 bits and at 16, and 8-bit Targa
// files of them, by default an 18-byte header, a grey 256-entry colour map and one byte
// per pixel, rows stored in order (bottom-up), or in any other form the reader takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::tools {

struct Heightmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height values, file row order
};

// A pattern at 16 bits, rows in the same order as a Heightmap's.
struct DeepHeightmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
};

Heightmap makeRampX(int width, int height);
Heightmap makeRampY(int width, int height);
Heightmap makePyramid(int width, int height);
Heightmap makeNoise(int width, int height, std::uint32_t seed);
Heightmap makeHills(int width, int height);

// ramp-x, ramp-y, step-x, pyramid, hills, pillar, noise or flat by name; false for any other
// name.
bool makePattern(const std::string& name, int width, int height, std::uint32_t seed,
                 Heightmap& map);
bool makeDeepPattern(const std::string& name, int width, int height, std::uint32_t seed,
                     DeepHeightmap& map);

// How encodeTargaAs lays a picture out; the defaults give encodeTarga's file.
struct TargaLayout {
    int imageType = 1;  // 1 colour-mapped, 3 greyscale, 9 and 11 their run-length forms
    int idLength = 0;
    int colourMapLength = 256;  // 0 for none
    int colourMapEntryBits = 24;
    bool topDown = false;
    int depth = 8;  // bits per pixel written in the header; the pixels stay one byte each
};

std::vector<std::uint8_t> encodeTarga(const Heightmap& map);
// The same picture in another form. Run-length packets run across row ends.
std::vector<std::uint8_t> encodeTargaAs(const Heightmap& map, const TargaLayout& layout);
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace morvane::tools
