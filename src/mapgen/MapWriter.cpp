#include "mapgen/MapWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/VertexRowHeights.h"

namespace morvane {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// "( x y z ) ": three numbers of at most 11 characters, the blanks and brackets.
constexpr std::size_t kMaxPointSize = 2 + 3 * 11 + 2 + 2 + 1;
static_assert(kMaxPointSize <= kMapPointBlock);

// Writes a signed 32-bit value in decimal, "-" before a negative one, and returns the
// position after its last digit.
char* appendInt(char* out, std::int32_t value) {
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) *out++ = digits[--count];
    return out;
}

char* appendText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* appendPoint(char* out, const MapPoint& point) {
    std::memcpy(out, point.text(), kMapPointBlock);
    return out + point.size();
}

char* appendFaceEnd(char* out, const FaceEnd& end) {
    std::memcpy(out, end.text(), std::max(end.size(), kMapPointBlock));
    return out + end.size();
}

char* appendPlaneLine(char* out, const MapPoint& a, const MapPoint& b, const MapPoint& c,
                      const FaceEnd& end) {
    out = appendPoint(out, a);
    out = appendPoint(out, b);
    out = appendPoint(out, c);
    return appendFaceEnd(out, end);
}

// The most a prism can take, plus the block that the last copy may write beyond it.
std::size_t maxPrismBytes(const FaceEnd& end) {
    const std::size_t comment = 9 + 11 + 2;
    return comment + 3 + 5 * (3 * kMaxPointSize + end.size()) + 3 + kMapPointBlock;
}

// Widened: the bottom of a brush may lie below what 32 bits hold only for settings
// that mapInputProblem() refuses.
std::int32_t bottomOf(std::int32_t z, std::int32_t depth) {
    return static_cast<std::int32_t>(std::int64_t{z} - depth);
}

}  // namespace

MapPoint::MapPoint(std::int32_t x, std::int32_t y, std::int32_t z) {
    char* out = text_;
    *out++ = '(';
    *out++ = ' ';
    out = appendInt(out, x);
    *out++ = ' ';
    out = appendInt(out, y);
    *out++ = ' ';
    out = appendInt(out, z);
    out = appendText(out, " ) ");
    size_ = static_cast<std::uint8_t>(out - text_);
}

FaceEnd::FaceEnd(std::string_view texture, std::optional<FaceSurface> surface) : text_(texture) {
    text_ += " 0 0 0 1 1";
    if (surface) {
        text_ += " " + std::to_string(surface->contents) + " " + std::to_string(surface->flags) +
                 " " + std::to_string(surface->value);
    }
    text_ += "\r\n";
    size_ = text_.size();
    text_.resize(std::max(size_, kMapPointBlock));
}

MapWriter::MapWriter(ByteSink& sink) : buffer_(sink, kBufferSize) {}

void MapWriter::writeLine(std::string_view text) {
    char* out = appendText(buffer_.reserve(text.size() + 2), text);
    buffer_.commit(appendText(out, "\r\n"));
}

void MapWriter::writeBrush(std::int32_t number, const PrismBrush& brush, const FaceEnd& face) {
    const MapPoint* const corners[6] = {brush.top[0],    brush.top[1],    brush.top[2],
                                        brush.bottom[0], brush.bottom[1], brush.bottom[2]};
    char* out = buffer_.reserve(maxPrismBytes(face));
    out = appendText(out, "// brush ");
    out = appendInt(out, number);
    out = appendText(out, "\r\n{\r\n");
    for (const auto& plane : kPrismPlaneCorners) {
        out =
            appendPlaneLine(out, *corners[plane[0]], *corners[plane[1]], *corners[plane[2]], face);
    }
    buffer_.commit(appendText(out, "}\r\n"));
}

void MapWriter::writeBox(std::int32_t number, const BoxBrush& box, const FaceEnd& face) {
    char* out = buffer_.reserve(maxPrismBytes(face) + 3 * kMaxPointSize + face.size());
    out = appendText(out, "// brush ");
    out = appendInt(out, number);
    out = appendText(out, "\r\n{\r\n");
    for (const auto& plane : boxPlanePoints(box)) {
        const MapPoint points[3] = {{plane[0].x, plane[0].y, plane[0].z},
                                    {plane[1].x, plane[1].y, plane[1].z},
                                    {plane[2].x, plane[2].y, plane[2].z}};
        out = appendPlaneLine(out, points[0], points[1], points[2], face);
    }
    buffer_.commit(appendText(out, "}\r\n"));
}

void MapWriter::writeKey(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + value.size() + 5);
    line.append("\"").append(key).append("\" \"").append(value).append("\"");
    writeLine(line);
}

namespace {

// Rows of more cells are written in spans of this many, so that the points kept
// stay under a megabyte however wide the grid.
constexpr std::int32_t kSpanCells = 4096;

// The points of a span of one vertex row, top and bottom, formatted once: every vertex
// is named by up to six brushes.
struct VertexRow {
    std::vector<MapPoint> top;
    std::vector<MapPoint> bottom;
};

// Scratch for one row's heights, kept to spare allocations.
struct RowSampler {
    VertexRowHeights heights;
    std::vector<std::int32_t> row;
};

// Vertices (first, j) .. (first + cells, j), at indices 0 .. cells, moved by `shift`.
// compositionRangeProblem() has made sure that every sum fits.
void formatVertexRow(VertexRow& points, RowSampler& sampler, const GenerationSettings& s,
                     const MapVector& shift, std::int32_t j, std::int32_t first,
                     std::int32_t cells) {
    const auto y = static_cast<std::int32_t>(-(std::int64_t{j} * s.unitsY) + shift.y);
    sampler.heights.row(j, first, cells + 1, sampler.row);
    for (std::int32_t k = 0; k <= cells; ++k) {
        const auto x = static_cast<std::int32_t>(std::int64_t{first + k} * s.unitsX + shift.x);
        const auto z =
            static_cast<std::int32_t>(std::int64_t{sampler.row[std::size_t(k)]} + shift.z);
        points.top[k] = MapPoint(x, y, z);
        points.bottom[k] = MapPoint(x, y, bottomOf(z, s.unitsZ));
    }
}

// Writes the cells of the grid, row by row. When a row is one span, its front vertex
// row is carried over as the back vertex row of the next.
class GridWriter {
  public:
    GridWriter(MapWriter& writer, const GenerationSettings& settings, const HeightfieldImage& image,
               std::string_view texture, const LevelComposition& level)
        : writer_(writer),
          settings_(settings),
          sampler_{VertexRowHeights(image, settings), {}},
          shift_(level.shift),
          face_(texture, level.terrainSurface) {
        const std::size_t vertices = std::clamp(settings.fieldsX, 0, kSpanCells) + std::size_t{1};
        for (VertexRow* row : {&back_, &front_}) {
            row->top.resize(vertices);
            row->bottom.resize(vertices);
        }
    }

    void writeRow(std::int32_t r) {
        for (std::int32_t first = 0; first < settings_.fieldsX; first += kSpanCells) {
            const std::int32_t cells = std::min(kSpanCells, settings_.fieldsX - first);
            if (r > 0 && cells == settings_.fieldsX) {
                std::swap(back_, front_);
            } else {
                formatVertexRow(back_, sampler_, settings_, shift_, r, first, cells);
            }
            formatVertexRow(front_, sampler_, settings_, shift_, r + 1, first, cells);
            const std::int32_t firstNumber = 2 * (r * settings_.fieldsX + first);
            for (std::int32_t k = 0; k < cells; ++k) writeCell(k, firstNumber + 2 * k);
        }
    }

  private:
    // The cell is cut along its diagonal from (c, r + 1) to (c + 1, r): the first
    // prism's top vertices are (c, r + 1), (c, r), (c + 1, r), the second's (c, r + 1),
    // (c + 1, r), (c + 1, r + 1). c counts from the start of the span.
    void writeCell(std::int32_t c, std::int32_t firstNumber) {
        const PrismBrush first{{&front_.top[c], &back_.top[c], &back_.top[c + 1]},
                               {&front_.bottom[c], &back_.bottom[c], &back_.bottom[c + 1]}};
        const PrismBrush second{{&front_.top[c], &back_.top[c + 1], &front_.top[c + 1]},
                                {&front_.bottom[c], &back_.bottom[c + 1], &front_.bottom[c + 1]}};
        writer_.writeBrush(firstNumber, first, face_);
        writer_.writeBrush(firstNumber + 1, second, face_);
    }

    MapWriter& writer_;
    const GenerationSettings& settings_;
    RowSampler sampler_;
    const MapVector shift_;
    const FaceEnd face_;
    VertexRow back_, front_;  // vertex rows r and r + 1
};

}  // namespace

namespace {

std::string originText(const MapVector& origin) {
    return std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
           std::to_string(origin.z);
}

void writeHull(MapWriter& writer, const LevelComposition& level, std::int32_t firstNumber) {
    const FaceEnd face(level.hullTexture, level.hullSurface);
    std::int32_t number = firstNumber;
    for (const BoxBrush& box : level.hull) writer.writeBox(number++, box, face);
}

void writePointEntities(MapWriter& writer, const LevelComposition& level) {
    for (const PointEntity& entity : level.entities) {
        writer.writeLine("{");
        writer.writeKey("classname", entity.classname);
        writer.writeKey("origin", originText(entity.origin));
        for (const auto& [key, value] : entity.keys) writer.writeKey(key, value);
        writer.writeLine("}");
    }
}

std::int32_t gridBrushes(const GenerationSettings& s) {
    return s.fieldsX > 0 && s.fieldsY > 0 ? 2 * s.fieldsX * s.fieldsY : 0;
}

// A simplified terrain's prisms, triangle by triangle, their bottoms on the floor. The
// progress rows advance with the share of triangles written.
std::int32_t writeSimplified(MapWriter& writer, const GenerationSettings& s,
                             const LevelComposition& level, std::string_view texture,
                             const RowStarted& rowStarted) {
    const SimplifiedTerrain& terrain = *level.simplified;
    const mesh::HeightGrid& grid = terrain.grid;
    const MapVector& shift = level.shift;
    const FaceEnd face(texture, level.terrainSurface);
    const auto floor = static_cast<std::int32_t>(terrain.floorZ + shift.z);
    const auto triangles = static_cast<std::int64_t>(terrain.mesh.triangles.size());
    std::int32_t row = -1;
    for (std::int64_t t = 0; t < triangles; ++t) {
        const auto due = static_cast<std::int32_t>(t * s.fieldsY / triangles);
        for (; row < due; ++row) {
            if (rowStarted) rowStarted(row + 1);
        }
        MapPoint top[3], bottom[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = terrain.mesh.triangles[std::size_t(t)].corner[k];
            const auto x = static_cast<std::int32_t>(std::int64_t{grid.x(v)} * s.unitsX + shift.x);
            const auto y =
                static_cast<std::int32_t>(-(std::int64_t{grid.y(v)} * s.unitsY) + shift.y);
            const auto z = static_cast<std::int32_t>(std::int64_t{grid.heights[v]} + shift.z);
            top[k] = MapPoint(x, y, z);
            bottom[k] = MapPoint(x, y, floor);
        }
        writer.writeBrush(
            static_cast<std::int32_t>(t),
            PrismBrush{{&top[0], &top[1], &top[2]}, {&bottom[0], &bottom[1], &bottom[2]}}, face);
        if (writer.failed()) return -1;
    }
    for (; row + 1 < s.fieldsY; ++row) {
        if (rowStarted) rowStarted(row + 1);
    }
    return static_cast<std::int32_t>(triangles);
}

}  // namespace

bool writeLevel(ByteSink& sink, const GenerationSettings& settings, const HeightfieldImage& image,
                std::string_view textureName, const LevelComposition& level,
                const RowStarted& rowStarted) {
    MapWriter writer(sink);
    GridWriter grid(writer, settings, image, textureName, level);
    writer.writeLine("{");
    writer.writeKey("classname", "worldspawn");
    for (const auto& [key, value] : level.worldKeys) writer.writeKey(key, value);
    std::int32_t terrainBrushes = gridBrushes(settings);
    if (level.simplified) {
        terrainBrushes = writeSimplified(writer, settings, level, textureName, rowStarted);
        if (terrainBrushes < 0) return false;
    } else {
        for (std::int32_t r = 0; r < settings.fieldsY; ++r) {
            if (rowStarted) rowStarted(r);
            grid.writeRow(r);
            if (writer.failed()) return false;
        }
    }
    writeHull(writer, level, terrainBrushes);
    writer.writeLine("}");
    writePointEntities(writer, level);
    return writer.flush();
}

bool writeMap(ByteSink& sink, const GenerationSettings& settings, const HeightfieldImage& image,
              std::string_view textureName, const RowStarted& rowStarted) {
    return writeLevel(sink, settings, image, textureName, LevelComposition{}, rowStarted);
}

}  // namespace morvane
