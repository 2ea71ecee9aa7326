// The map writer's grid path as it was before the brushes came from one source: vertex
// rows sampled and formatted in place, the front row carried over as the next back row.
// Kept in the benchmark only, so that the writer is measured against it in one run.
#pragma once

#include <algorithm>
#include <vector>

#include "mapfile/MapText.h"
#include "model/VertexRowHeights.h"

namespace morvane::bench {

class LegacyGridWriter {
  public:
    LegacyGridWriter(MapWriter& writer, const GenerationSettings& settings,
                     const HeightfieldImage& image, std::string_view texture)
        : writer_(writer), settings_(settings), heights_(image, settings), face_(texture) {
        const std::size_t vertices = std::size_t(settings.fieldsX) + 1;
        for (Row* row : {&back_, &front_}) {
            row->top.resize(vertices);
            row->bottom.resize(vertices);
        }
    }

    void writeRow(std::int32_t r) {
        if (r > 0) {
            std::swap(back_, front_);
        } else {
            format(back_, r);
        }
        format(front_, r + 1);
        const std::int32_t firstNumber = 2 * r * settings_.fieldsX;
        for (std::int32_t c = 0; c < settings_.fieldsX; ++c) {
            const PrismBrush first{{&front_.top[c], &back_.top[c], &back_.top[c + 1]},
                                   {&front_.bottom[c], &back_.bottom[c], &back_.bottom[c + 1]}};
            const PrismBrush second{
                {&front_.top[c], &back_.top[c + 1], &front_.top[c + 1]},
                {&front_.bottom[c], &back_.bottom[c + 1], &front_.bottom[c + 1]}};
            writer_.writeBrush(firstNumber + 2 * c, first, PrismFaces::all(face_));
            writer_.writeBrush(firstNumber + 2 * c + 1, second, PrismFaces::all(face_));
        }
    }

  private:
    struct Row {
        std::vector<MapPoint> top, bottom;
    };

    void format(Row& points, std::int32_t j) {
        const GenerationSettings& s = settings_;
        heights_.row(j, 0, s.fieldsX + 1, row_);
        for (std::int32_t k = 0; k <= s.fieldsX; ++k) {
            points.top[k] = MapPoint(k * s.unitsX, -(j * s.unitsY), row_[std::size_t(k)]);
            points.bottom[k] =
                MapPoint(k * s.unitsX, -(j * s.unitsY), row_[std::size_t(k)] - s.unitsZ);
        }
    }

    MapWriter& writer_;
    const GenerationSettings& settings_;
    VertexRowHeights heights_;
    const FaceEnd face_;
    std::vector<std::int32_t> row_;
    Row back_, front_;
};

// The plain terrain map the old way.
inline bool writeLegacyMap(ByteSink& sink, const GenerationSettings& settings,
                           const HeightfieldImage& image, std::string_view texture) {
    MapWriter writer(sink);
    writer.writeLine("{");
    writer.writeKey("classname", "worldspawn");
    LegacyGridWriter grid(writer, settings, image, texture);
    for (std::int32_t r = 0; r < settings.fieldsY; ++r) grid.writeRow(r);
    writer.writeLine("}");
    return writer.flush();
}

}  // namespace morvane::bench
