// Writes the program's icon file: one icon group holding a 32 x 32 and a 16 x 16
// image, 16 colours each (4 bits per pixel, the standard VGA palette), showing
// hills under a sky. Usage: make-icon <output.ico>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Indices into the standard 16-colour palette.
enum Colour : std::uint8_t {
    black = 0,
    maroon = 1,
    green = 2,
    olive = 3,
    navy = 4,
    silver = 7,
    grey = 8,
    lime = 10,
    yellow = 11,
    blue = 12,
    aqua = 14,
    white = 15,
};

struct PaletteEntry {
    std::uint8_t red, green, blue;
};

constexpr PaletteEntry kPalette[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// A square picture of palette indices, row 0 at the top.
struct Picture {
    int size;
    std::vector<std::uint8_t> pixels;

    explicit Picture(int side) : size(side), pixels(static_cast<std::size_t>(side * side)) {}
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

// Ridge heights as fractions of the picture's height, measured from the top.
double farRidge(double u) {
    return 0.42 + 0.12 * std::cos(u * 5.0 + 0.6) - 0.06 * std::sin(u * 11.0);
}
double nearRidge(double u) {
    return 0.62 + 0.10 * std::sin(u * 4.2 + 0.3) + 0.04 * std::cos(u * 9.0);
}

std::uint8_t skyColour(double u, double v, int size) {
    const double dx = u - 0.76, dy = v - 0.20;
    const double sunRadius = size >= 32 ? 0.12 : 0.13;
    if (dx * dx + dy * dy <= sunRadius * sunRadius) return yellow;
    const auto puff = [&](double cu, double cv, double r) {
        return (u - cu) * (u - cu) + (v - cv) * (v - cv) * 2.5 <= r * r;
    };
    const bool cloud =
        size >= 32 && (puff(0.22, 0.19, 0.08) || puff(0.32, 0.16, 0.09) || puff(0.42, 0.20, 0.07));
    if (cloud) return white;
    return v < 0.28 ? blue : aqua;
}

// The far hills are brown with a grey rock band at the top; the near hills are
// green with a bright, sunlit crest.
std::uint8_t terrainColour(double u, double v) {
    const double nearTop = nearRidge(u);
    if (v >= nearTop) {
        if (v > 0.90) return maroon;
        return v < nearTop + 0.07 ? lime : green;
    }
    const double farTop = farRidge(u);
    if (v >= farTop) return v < farTop + 0.06 ? grey : olive;
    return 0xFF;  // sky
}

Picture drawTerrain(int size) {
    Picture picture(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size, v = (y + 0.5) / size;
            const std::uint8_t ground = terrainColour(u, v);
            picture.at(x, y) = ground != 0xFF ? ground : skyColour(u, v, size);
        }
    }
    for (int i = 0; i < size; ++i) {  // a dark frame keeps the icon's edge crisp
        picture.at(i, 0) = picture.at(i, size - 1) = navy;
        picture.at(0, i) = picture.at(size - 1, i) = navy;
    }
    return picture;
}

void putU16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

int paddedRowBytes(int bits) {
    return (bits + 31) / 32 * 4;
}

// One icon image: BITMAPINFOHEADER (height doubled for the mask), palette, colour
// rows bottom-up, then an all-clear AND mask, since the picture is opaque.
std::vector<std::uint8_t> iconImage(Picture& picture) {
    const int size = picture.size;
    const int colourRow = paddedRowBytes(size * 4), maskRow = paddedRowBytes(size);
    std::vector<std::uint8_t> out;
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(size));
    putU32(out, static_cast<std::uint32_t>(size * 2));
    putU16(out, 1);
    putU16(out, 4);
    putU32(out, 0);
    putU32(out, static_cast<std::uint32_t>((colourRow + maskRow) * size));
    for (int i = 0; i < 4; ++i) putU32(out, 0);
    for (const PaletteEntry& entry : kPalette) {
        out.insert(out.end(), {entry.blue, entry.green, entry.red, 0});
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(colourRow), 0);
        for (int x = 0; x < size; ++x) {
            const std::uint8_t index = picture.at(x, y);
            row[static_cast<std::size_t>(x / 2)] |= x % 2 == 0 ? index << 4 : index;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    out.insert(out.end(), static_cast<std::size_t>(maskRow * size), 0);
    return out;
}

std::vector<std::uint8_t> iconFile(const std::vector<int>& sizes) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes) {
        Picture picture = drawTerrain(size);
        images.push_back(iconImage(picture));
    }
    std::vector<std::uint8_t> out;
    putU16(out, 0);
    putU16(out, 1);
    putU16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.insert(out.end(), {static_cast<std::uint8_t>(sizes[i]),
                               static_cast<std::uint8_t>(sizes[i]), 16, 0});
        putU16(out, 1);
        putU16(out, 4);
        putU32(out, static_cast<std::uint32_t>(images[i].size()));
        putU32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon <output.ico>\n");
        return 2;
    }
    const std::vector<std::uint8_t> bytes = iconFile({32, 16});
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
