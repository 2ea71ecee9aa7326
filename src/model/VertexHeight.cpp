#include "model/VertexHeight.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <vector>

namespace morvane {

// The arithmetic is carried in 64 bits so that it cannot overflow whatever the
// settings; within the range settingsRangeProblem() accepts it equals the 32-bit result
// for 8-bit samples. A 16-bit sample times the span needs the 64 bits in any case.
std::int32_t pixelHeight(const HeightfieldImage& image, const GenerationSettings& settings,
                         std::int32_t x, std::int32_t y) {
    assert(image.loaded && settings.fieldsX > 0 && settings.fieldsY > 0);
    assert(x >= 0 && x <= settings.fieldsX && y >= 0 && y <= settings.fieldsY);
    const std::int64_t width = image.width;
    const std::int64_t height = image.height;
    const std::int64_t column = ((width - 1) * x) / settings.fieldsX;
    // Row 0 of the image is the picture's top row, the terrain's north edge at Y = 0.
    const std::int64_t row = ((height - 1) * y) / settings.fieldsY;
    const std::int64_t value = image.sample(row, column);
    const std::int64_t span = std::int64_t{settings.zHigh} - settings.zLow;
    return static_cast<std::int32_t>(settings.zLow + (value * span) / image.largestValue);
}

std::int32_t vertexHeight(const HeightfieldImage& image, const GenerationSettings& settings,
                          std::int32_t x, std::int32_t y) {
    if (!settings.interpolate) return pixelHeight(image, settings, x, y);
    std::int64_t total = 0;
    for (std::int32_t i = y - 1; i <= y + 1; ++i) {
        const std::int32_t row = std::clamp(i, 0, settings.fieldsY - 1);
        for (std::int32_t j = x - 1; j <= x + 1; ++j) {
            const std::int32_t column = std::clamp(j, 0, settings.fieldsX - 1);
            const std::int64_t weight = (i == y && j == x) ? 8 : 1;
            total += weight * pixelHeight(image, settings, column, row);
        }
    }
    return static_cast<std::int32_t>(total / 16);
}

namespace {

// Along one axis of `cells` cells over `pixels` pixels: the first vertex of each run whose
// height reads the same pixel columns (or rows), with the same weights. Smoothing reads
// the neighbours on either side, clamped to the last cell as vertexHeight does.
std::vector<std::int32_t> distinctVertices(std::int64_t pixels, std::int32_t cells,
                                           bool interpolate) {
    const auto pixel = [&](std::int32_t i) { return ((pixels - 1) * i) / cells; };
    const auto clamped = [&](std::int32_t i) { return pixel(std::clamp(i, 0, cells - 1)); };
    std::vector<std::int32_t> firsts;
    std::array<std::int64_t, 3> previous{-1, -1, -1};
    for (std::int32_t i = 0; i <= cells; ++i) {
        const std::array<std::int64_t, 3> reads =
            interpolate ? std::array<std::int64_t, 3>{clamped(i - 1), clamped(i), clamped(i + 1)}
                        : std::array<std::int64_t, 3>{pixel(i), 0, 0};
        if (reads != previous) firsts.push_back(i);
        previous = reads;
    }
    return firsts;
}

}  // namespace

HeightRange vertexHeightRange(const HeightfieldImage& image, const GenerationSettings& settings) {
    const std::vector<std::int32_t> columns =
        distinctVertices(image.width, settings.fieldsX, settings.interpolate);
    const std::vector<std::int32_t> rows =
        distinctVertices(image.height, settings.fieldsY, settings.interpolate);
    HeightRange range{std::numeric_limits<std::int32_t>::max(),
                      std::numeric_limits<std::int32_t>::min()};
    for (const std::int32_t y : rows) {
        for (const std::int32_t x : columns) {
            const std::int32_t h = vertexHeight(image, settings, x, y);
            range.lowest = std::min(range.lowest, h);
            range.highest = std::max(range.highest, h);
        }
    }
    return range;
}

}  // namespace morvane
