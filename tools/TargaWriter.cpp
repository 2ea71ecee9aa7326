#include "TargaWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace morvane::tools {
namespace {

template <typename Map, typename Value>
Map fill(int width, int height, Value value) {
    Map map;
    map.width = width;
    map.height = height;
    map.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            map.pixels[static_cast<std::size_t>(y) * width + x] = value(x, y);
        }
    }
    return map;
}

// 64-bit: a pyramid's position is a product of both sides, up to 65534 squared.
std::int64_t scaled(std::int64_t position, std::int64_t extent, std::int64_t top) {
    return extent > 1 ? position * top / (extent - 1) : 0;
}

// Each pattern for samples whose largest value is `top` (255 or 65535).
template <typename Map>
Map rampX(int width, int height, std::int64_t top) {
    return fill<Map>(width, height, [&](int x, int) { return scaled(x, width, top); });
}

template <typename Map>
Map rampY(int width, int height, std::int64_t top) {
    return fill<Map>(width, height, [&](int, int y) { return scaled(y, height, top); });
}

// A cliff across X: the left half of the columns at 0, the rest at the top.
template <typename Map>
Map stepX(int width, int height, std::int64_t top) {
    return fill<Map>(width, height, [&](int x, int) { return x < width / 2 ? 0 : top; });
}

template <typename Map>
Map pyramid(int width, int height, std::int64_t top) {
    return fill<Map>(width, height, [&](int x, int y) {
        const int dx = std::min(x, width - 1 - x) * 2;
        const int dy = std::min(y, height - 1 - y) * 2;
        return scaled(std::min(std::int64_t{dx} * (height - 1), std::int64_t{dy} * (width - 1)),
                      std::max<std::int64_t>(1, std::int64_t{width - 1} * (height - 1)) + 1, top);
    });
}

template <typename Map>
Map noise(int width, int height, std::uint32_t seed, int bits) {
    std::uint32_t state = seed * 2654435761u + 1u;
    return fill<Map>(width, height, [&](int, int) {
        state ^= state << 13;  // xorshift32: the same pictures on every platform
        state ^= state >> 17;
        state ^= state << 5;
        return state >> (32 - bits);
    });
}

template <typename Map>
Map hills(int width, int height, double top) {
    return fill<Map>(width, height, [&](int x, int y) {
        const double u = double(x) / std::max(1, width - 1);
        const double v = double(y) / std::max(1, height - 1);
        const double h = 0.5 + 0.25 * std::sin(u * 6.2832 * 1.5) * std::cos(v * 6.2832) +
                         0.2 * std::sin((u + v) * 6.2832 * 2.5);
        return static_cast<std::int64_t>(std::clamp(h, 0.0, 1.0) * top);
    });
}

// Every sample `value`, at most the largest.
template <typename Map>
Map flat(int width, int height, std::int64_t value, std::int64_t top) {
    return fill<Map>(width, height, [&](int, int) { return std::min(value, top); });
}

// Flat ground at zero with a square block of the highest value at the middle, an eighth of
// the picture's width across: a pillar whose shadow falls where the sun's direction says.
template <typename Map>
Map pillar(int width, int height, std::int64_t top) {
    const int side = std::max(2, width / 8);
    const int x0 = (width - side) / 2, y0 = (height - side) / 2;
    return fill<Map>(width, height, [&](int x, int y) {
        const bool inside = x >= x0 && x < x0 + side && y >= y0 && y < y0 + side;
        return inside ? top : std::int64_t{0};
    });
}

template <typename Map>
bool pattern(const std::string& name, int width, int height, std::uint32_t seed, int bits,
             Map& map) {
    const std::int64_t top = (std::int64_t{1} << bits) - 1;
    if (name == "ramp-x") {
        map = rampX<Map>(width, height, top);
    } else if (name == "ramp-y") {
        map = rampY<Map>(width, height, top);
    } else if (name == "step-x") {
        map = stepX<Map>(width, height, top);
    } else if (name == "pyramid") {
        map = pyramid<Map>(width, height, top);
    } else if (name == "hills") {
        map = hills<Map>(width, height, double(top));
    } else if (name == "noise") {
        map = noise<Map>(width, height, seed, bits);
    } else if (name == "flat") {
        map = flat<Map>(width, height, seed, top);
    } else if (name == "pillar") {
        map = pillar<Map>(width, height, top);
    } else {
        return false;
    }
    return true;
}

// Packets of at most 128 pixels: a run of equal values, or values that do not repeat.
void appendRunLength(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& pixels) {
    std::size_t at = 0;
    while (at < pixels.size()) {
        std::size_t run = 1;
        while (at + run < pixels.size() && run < 128 && pixels[at + run] == pixels[at]) ++run;
        if (run >= 2) {
            bytes.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            bytes.push_back(pixels[at]);
            at += run;
            continue;
        }
        std::size_t count = 1;
        while (at + count < pixels.size() && count < 128 &&
               !(at + count + 1 < pixels.size() && pixels[at + count] == pixels[at + count + 1])) {
            ++count;
        }
        bytes.push_back(static_cast<std::uint8_t>(count - 1));
        bytes.insert(bytes.end(), pixels.begin() + at, pixels.begin() + at + count);
        at += count;
    }
}

// Rows in the order the file stores them: the map's own order unless written top-down.
std::vector<std::uint8_t> storedRows(const Heightmap& map, bool topDown) {
    if (!topDown) return map.pixels;
    std::vector<std::uint8_t> rows;
    rows.reserve(map.pixels.size());
    for (int y = map.height - 1; y >= 0; --y) {
        const auto row = map.pixels.begin() + static_cast<std::ptrdiff_t>(y) * map.width;
        rows.insert(rows.end(), row, row + map.width);
    }
    return rows;
}

}  // namespace

Heightmap makeRampX(int width, int height) {
    return rampX<Heightmap>(width, height, 255);
}

Heightmap makeRampY(int width, int height) {
    return rampY<Heightmap>(width, height, 255);
}

Heightmap makePyramid(int width, int height) {
    return pyramid<Heightmap>(width, height, 255);
}

Heightmap makeNoise(int width, int height, std::uint32_t seed) {
    return noise<Heightmap>(width, height, seed, 8);
}

Heightmap makeHills(int width, int height) {
    return hills<Heightmap>(width, height, 255.0);
}

bool makePattern(const std::string& name, int width, int height, std::uint32_t seed,
                 Heightmap& map) {
    return pattern(name, width, height, seed, 8, map);
}

bool makeDeepPattern(const std::string& name, int width, int height, std::uint32_t seed,
                     DeepHeightmap& map) {
    return pattern(name, width, height, seed, 16, map);
}

std::vector<std::uint8_t> encodeTarga(const Heightmap& map) {
    return encodeTargaAs(map, TargaLayout{});
}

std::vector<std::uint8_t> encodeTargaAs(const Heightmap& map, const TargaLayout& layout) {
    std::vector<std::uint8_t> bytes(18, 0);
    const int entryBytes = (layout.colourMapEntryBits + 7) / 8;
    bytes[0] = static_cast<std::uint8_t>(layout.idLength);
    bytes[1] = layout.colourMapLength > 0 ? 1 : 0;  // colour map present
    bytes[2] = static_cast<std::uint8_t>(layout.imageType);
    bytes[5] = static_cast<std::uint8_t>(layout.colourMapLength & 0xFF);
    bytes[6] = static_cast<std::uint8_t>(layout.colourMapLength >> 8);
    bytes[7] =
        layout.colourMapLength > 0 ? static_cast<std::uint8_t>(layout.colourMapEntryBits) : 0;
    bytes[12] = static_cast<std::uint8_t>(map.width & 0xFF);
    bytes[13] = static_cast<std::uint8_t>(map.width >> 8);
    bytes[14] = static_cast<std::uint8_t>(map.height & 0xFF);
    bytes[15] = static_cast<std::uint8_t>(map.height >> 8);
    bytes[16] = static_cast<std::uint8_t>(layout.depth);
    bytes[17] = layout.topDown ? 0x20 : 0;
    for (int i = 0; i < layout.idLength; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    for (int entry = 0; entry < layout.colourMapLength; ++entry) {
        bytes.insert(bytes.end(), entryBytes, static_cast<std::uint8_t>(entry));
    }
    const std::vector<std::uint8_t> rows = storedRows(map, layout.topDown);
    if (layout.imageType == 9 || layout.imageType == 11) {
        appendRunLength(bytes, rows);
    } else {
        bytes.insert(bytes.end(), rows.begin(), rows.end());
    }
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
