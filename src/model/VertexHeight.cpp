#include "model/VertexHeight.h"

#include <algorithm>
#include <cassert>

namespace morvane {

// The arithmetic is carried in 64 bits so that it cannot overflow whatever the
// settings; within the range settingsRangeProblem() accepts it equals the 32-bit result.
std::int32_t pixelHeight(const HeightfieldImage& image, const GenerationSettings& settings,
                         std::int32_t x, std::int32_t y) {
    assert(image.loaded && settings.fieldsX > 0 && settings.fieldsY > 0);
    assert(x >= 0 && x <= settings.fieldsX && y >= 0 && y <= settings.fieldsY);
    const std::int64_t width = image.width;
    const std::int64_t height = image.height;
    const std::int64_t column = ((width - 1) * x) / settings.fieldsX;
    const std::int64_t row = height - 1 - ((height - 1) * y) / settings.fieldsY;
    const std::int64_t value = image.buffer[pixelDataOffset + row * width + column];
    const std::int64_t span = std::int64_t{settings.zHigh} - settings.zLow;
    return static_cast<std::int32_t>(settings.zLow + (value * span) / 255);
}

std::int32_t vertexHeight(const HeightfieldImage& image, const GenerationSettings& settings,
                          std::int32_t x, std::int32_t y) {
    if (settings.interpolate == 0) return pixelHeight(image, settings, x, y);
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

}  // namespace morvane
