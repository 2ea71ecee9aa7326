#include "TargaWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace morvane::tools {
namespace {

Heightmap blank(int width, int height) {
    Heightmap map;
    map.width = width;
    map.height = height;
    map.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    return map;
}

template <typename Value>
Heightmap fill(int width, int height, Value value) {
    Heightmap map = blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            map.pixels[static_cast<std::size_t>(y) * width + x] = value(x, y);
        }
    }
    return map;
}

// 64-bit: a pyramid's position is a product of both sides, up to 65534 squared.
std::uint8_t scaled(std::int64_t position, std::int64_t extent) {
    return static_cast<std::uint8_t>(extent > 1 ? position * 255 / (extent - 1) : 0);
}

}  // namespace

Heightmap makeRampX(int width, int height) {
    return fill(width, height, [&](int x, int) { return scaled(x, width); });
}

Heightmap makeRampY(int width, int height) {
    return fill(width, height, [&](int, int y) { return scaled(y, height); });
}

Heightmap makePyramid(int width, int height) {
    return fill(width, height, [&](int x, int y) {
        const int dx = std::min(x, width - 1 - x) * 2;
        const int dy = std::min(y, height - 1 - y) * 2;
        return scaled(std::min(std::int64_t{dx} * (height - 1), std::int64_t{dy} * (width - 1)),
                      std::max<std::int64_t>(1, std::int64_t{width - 1} * (height - 1)) + 1);
    });
}

Heightmap makeNoise(int width, int height, std::uint32_t seed) {
    std::uint32_t state = seed * 2654435761u + 1u;
    return fill(width, height, [&](int, int) {
        state ^= state << 13;  // xorshift32: the same pictures on every platform
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<std::uint8_t>(state >> 24);
    });
}

Heightmap makeHills(int width, int height) {
    return fill(width, height, [&](int x, int y) {
        const double u = double(x) / std::max(1, width - 1);
        const double v = double(y) / std::max(1, height - 1);
        const double h = 0.5 + 0.25 * std::sin(u * 6.2832 * 1.5) * std::cos(v * 6.2832) +
                         0.2 * std::sin((u + v) * 6.2832 * 2.5);
        return static_cast<std::uint8_t>(std::clamp(h, 0.0, 1.0) * 255.0);
    });
}

std::vector<std::uint8_t> encodeTarga(const Heightmap& map) {
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[1] = 1;   // colour map present
    bytes[2] = 1;   // uncompressed colour-mapped
    bytes[5] = 0;   // colour map length 256, low byte
    bytes[6] = 1;   // high byte
    bytes[7] = 24;  // bits per colour-map entry
    bytes[12] = static_cast<std::uint8_t>(map.width & 0xFF);
    bytes[13] = static_cast<std::uint8_t>(map.width >> 8);
    bytes[14] = static_cast<std::uint8_t>(map.height & 0xFF);
    bytes[15] = static_cast<std::uint8_t>(map.height >> 8);
    bytes[16] = 8;
    for (int entry = 0; entry < 256; ++entry) {
        bytes.insert(bytes.end(), 3, static_cast<std::uint8_t>(entry));
    }
    bytes.insert(bytes.end(), map.pixels.begin(), map.pixels.end());
    return bytes;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace morvane::tools
