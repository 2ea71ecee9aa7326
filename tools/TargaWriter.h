// Writes 8-bit colour-mapped Targa heightfields for tests and samples: an 18-byte
// header, a grey 256-entry colour map and one byte per pixel, rows stored in order.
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

Heightmap makeRampX(int width, int height);
Heightmap makeRampY(int width, int height);
Heightmap makePyramid(int width, int height);
Heightmap makeNoise(int width, int height, std::uint32_t seed);
Heightmap makeHills(int width, int height);

std::vector<std::uint8_t> encodeTarga(const Heightmap& map);
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace morvane::tools
