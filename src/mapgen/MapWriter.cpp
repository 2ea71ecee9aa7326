#include "mapgen/MapWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/VertexHeight.h"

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

FaceEnd::FaceEnd(std::string_view texture) : text_(texture) {
    text_ += " 0 0 0 1 1\r\n";
    size_ = text_.size();
    text_.resize(std::max(size_, kMapPointBlock));
}

MapWriter::MapWriter(ByteSink& sink) : buffer_(sink, kBufferSize) {}

void MapWriter::writeLine(std::string_view text) {
    char* out = appendText(buffer_.reserve(text.size() + 2), text);
    buffer_.commit(appendText(out, "\r\n"));
}

void MapWriter::writeBrush(std::int32_t number, const PrismBrush& brush, const FaceEnd& face) {
    const MapPoint* const* p = brush.top;
    const MapPoint* const* q = brush.bottom;
    char* out = buffer_.reserve(maxPrismBytes(face));
    out = appendText(out, "// brush ");
    out = appendInt(out, number);
    out = appendText(out, "\r\n{\r\n");
    out = appendPlaneLine(out, *p[0], *p[2], *q[2], face);
    out = appendPlaneLine(out, *p[2], *p[1], *q[1], face);
    out = appendPlaneLine(out, *p[1], *p[0], *q[0], face);
    out = appendPlaneLine(out, *p[0], *p[1], *p[2], face);
    out = appendPlaneLine(out, *q[0], *q[2], *q[1], face);
    buffer_.commit(appendText(out, "}\r\n"));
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

// Vertices (first, j) .. (first + cells, j), at indices 0 .. cells.
void formatVertexRow(VertexRow& points, const GenerationSettings& s, const HeightfieldImage& image,
                     std::int32_t j, std::int32_t first, std::int32_t cells) {
    const std::int32_t y = -(j * s.unitsY);
    for (std::int32_t k = 0; k <= cells; ++k) {
        const std::int32_t x = (first + k) * s.unitsX;
        const std::int32_t z = vertexHeight(image, s, first + k, j);
        points.top[k] = MapPoint(x, y, z);
        points.bottom[k] = MapPoint(x, y, bottomOf(z, s.unitsZ));
    }
}

// Writes the cells of the grid, row by row. When a row is one span, its front vertex
// row is carried over as the back vertex row of the next.
class GridWriter {
  public:
    GridWriter(MapWriter& writer, const GenerationSettings& settings, const HeightfieldImage& image,
               std::string_view texture)
        : writer_(writer), settings_(settings), image_(image), face_(texture) {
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
                formatVertexRow(back_, settings_, image_, r, first, cells);
            }
            formatVertexRow(front_, settings_, image_, r + 1, first, cells);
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
    const HeightfieldImage& image_;
    const FaceEnd face_;
    VertexRow back_, front_;  // vertex rows r and r + 1
};

}  // namespace

bool writeMap(ByteSink& sink, const GenerationSettings& settings, const HeightfieldImage& image,
              std::string_view textureName, const RowStarted& rowStarted) {
    MapWriter writer(sink);
    GridWriter grid(writer, settings, image, textureName);
    writer.writeLine("{");
    writer.writeLine("\"classname\" \"worldspawn\"");
    for (std::int32_t r = 0; r < settings.fieldsY; ++r) {
        if (rowStarted) rowStarted(r);
        grid.writeRow(r);
        if (writer.failed()) return false;
    }
    writer.writeLine("}");
    return writer.flush();
}

}  // namespace morvane
