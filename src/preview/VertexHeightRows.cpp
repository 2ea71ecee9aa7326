#include "preview/VertexHeightRows.h"

#include <utility>

#include "model/VertexHeight.h"

namespace morvane {

VertexHeightRows::VertexHeightRows(const HeightfieldImage& image,
                                   const GenerationSettings& settings)
    : image_(image), settings_(settings) {}

void VertexHeightRows::startRow(std::int32_t r) {
    if (!keeps() || r == first_) return;
    if (r == first_ + 1) {
        std::swap(rows_[0], rows_[1]);
    } else {
        fill(rows_[0], r);
    }
    fill(rows_[1], r + 1);
    first_ = r;
}

void VertexHeightRows::fill(std::vector<std::int32_t>& row, std::int32_t y) const {
    row.resize(static_cast<std::size_t>(settings_.fieldsX) + 1);
    for (std::int32_t x = 0; x <= settings_.fieldsX; ++x)
        row[static_cast<std::size_t>(x)] = vertexHeight(image_, settings_, x, y);
}

}  // namespace morvane
