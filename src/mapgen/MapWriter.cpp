#include "mapgen/MapWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/VertexHeight.h"

namespace morvane {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// "( x y z ) ": three numbers of at most 11 characters, the blanks and brackets.
constexpr std::size_t kMaxPointSize = 2 + 3 * 11 + 2 + 2 + 1;
// Points and line ends are copied as fixed-size blocks, which is much faster than
// copying their exact lengths; the bytes past the real end are overwritten next.
constexpr std::size_t kBlock = 48;
static_assert(kMaxPointSize <= kBlock);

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

// A point with the blank that follows it on a plane line, formatted once and copied
// into every line that names it.
struct PointText {
    char text[kBlock];
    std::uint8_t size;
};

PointText formatPoint(std::int32_t x, std::int32_t y, std::int32_t z) {
    PointText point{};
    char* out = point.text;
    *out++ = '(';
    *out++ = ' ';
    out = appendInt(out, x);
    *out++ = ' ';
    out = appendInt(out, y);
    *out++ = ' ';
    out = appendInt(out, z);
    out = appendText(out, " ) ");
    point.size = static_cast<std::uint8_t>(out - point.text);
    return point;
}

// Widened: the bottom of a brush may lie below what 32 bits hold only for settings
// that mapInputProblem() refuses.
std::int32_t bottomOf(std::int32_t z, std::int32_t depth) {
    return static_cast<std::int32_t>(std::int64_t{z} - depth);
}

// What ends every plane line: the texture name and its fixed offsets, scales and
// rotation. Padded so that short ones can be copied as one block.
class LineEnd {
  public:
    explicit LineEnd(std::string_view texture) : text_(texture) {
        text_ += " 0 0 0 1 1\r\n";
        size_ = text_.size();
        text_.resize(std::max(size_, kBlock));
    }
    std::size_t size() const { return size_; }
    char* append(char* out) const {
        if (size_ <= kBlock) {
            std::memcpy(out, text_.data(), kBlock);
        } else {
            std::memcpy(out, text_.data(), size_);
        }
        return out + size_;
    }

  private:
    std::string text_;
    std::size_t size_;
};

char* appendPoint(char* out, const PointText& point) {
    std::memcpy(out, point.text, kBlock);
    return out + point.size;
}

char* appendPlaneLine(char* out, const PointText& a, const PointText& b, const PointText& c,
                      const LineEnd& end) {
    out = appendPoint(out, a);
    out = appendPoint(out, b);
    out = appendPoint(out, c);
    return end.append(out);
}

// The most a brush can take, plus the block that the last copy may write beyond it.
std::size_t maxBrushBytes(const LineEnd& end) {
    const std::size_t comment = 9 + 11 + 2;
    return comment + 3 + 5 * (3 * kMaxPointSize + end.size()) + 3 + kBlock;
}

// One brush from its top points P0, P1, P2 and bottom points Q0, Q1, Q2.
char* appendBrush(char* out, std::int32_t number, const PointText* const top[3],
                  const PointText* const bottom[3], const LineEnd& end) {
    out = appendText(out, "// brush ");
    out = appendInt(out, number);
    out = appendText(out, "\r\n{\r\n");
    out = appendPlaneLine(out, *top[0], *top[2], *bottom[2], end);
    out = appendPlaneLine(out, *top[2], *top[1], *bottom[1], end);
    out = appendPlaneLine(out, *top[1], *top[0], *bottom[0], end);
    out = appendPlaneLine(out, *top[0], *top[1], *top[2], end);
    out = appendPlaneLine(out, *bottom[0], *bottom[2], *bottom[1], end);
    return appendText(out, "}\r\n");
}

}  // namespace

MapWriter::MapWriter(ByteSink& sink) : buffer_(sink, kBufferSize) {}

void MapWriter::writeLine(std::string_view text) {
    char* out = appendText(buffer_.reserve(text.size() + 2), text);
    buffer_.commit(appendText(out, "\r\n"));
}

void MapWriter::writeBrush(std::int32_t number, const PrismBrush& brush) {
    PointText top[3];
    PointText bottom[3];
    for (int k = 0; k < 3; ++k) {
        top[k] = formatPoint(brush.x[k], brush.y[k], brush.z[k]);
        bottom[k] = formatPoint(brush.x[k], brush.y[k], bottomOf(brush.z[k], brush.depth));
    }
    const LineEnd end(brush.textureName);
    const PointText* const tops[3] = {&top[0], &top[1], &top[2]};
    const PointText* const bottoms[3] = {&bottom[0], &bottom[1], &bottom[2]};
    char* out = buffer_.reserve(maxBrushBytes(end));
    buffer_.commit(appendBrush(out, number, tops, bottoms, end));
}

namespace {

// Rows of more cells are written in spans of this many, so that the points kept
// stay under a megabyte however wide the grid.
constexpr std::int32_t kSpanCells = 4096;

// The points of a span of one vertex row, top and bottom, formatted once: every vertex
// is named by up to six brushes, so formatting per brush would repeat the work.
struct VertexRow {
    std::vector<PointText> top;
    std::vector<PointText> bottom;
};

// Vertices (first, j) .. (first + cells, j), at indices 0 .. cells.
void formatVertexRow(VertexRow& points, const GenerationSettings& s, const HeightfieldImage& image,
                     std::int32_t j, std::int32_t first, std::int32_t cells) {
    const std::int32_t y = -(j * s.unitsY);
    for (std::int32_t k = 0; k <= cells; ++k) {
        const std::int32_t x = (first + k) * s.unitsX;
        const std::int32_t z = vertexHeight(image, s, first + k, j);
        points.top[k] = formatPoint(x, y, z);
        points.bottom[k] = formatPoint(x, y, bottomOf(z, s.unitsZ));
    }
}

// Writes the cells of the grid, row by row, into the map writer's buffer. When a row
// is one span, its front vertex row is carried over as the back vertex row of the next.
class GridWriter {
  public:
    GridWriter(OutputBuffer& buffer, const GenerationSettings& settings,
               const HeightfieldImage& image, std::string_view texture)
        : buffer_(buffer),
          settings_(settings),
          image_(image),
          end_(texture),
          cellBytes_(2 * maxBrushBytes(end_)) {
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
    // The first prism's top vertices are (c, r + 1), (c, r), (c + 1, r); the second's
    // (c, r + 1), (c + 1, r), (c + 1, r + 1). c counts from the start of the span.
    void writeCell(std::int32_t c, std::int32_t firstNumber) {
        const PointText* const firstTop[3] = {&front_.top[c], &back_.top[c], &back_.top[c + 1]};
        const PointText* const firstBottom[3] = {&front_.bottom[c], &back_.bottom[c],
                                                 &back_.bottom[c + 1]};
        const PointText* const secondTop[3] = {&front_.top[c], &back_.top[c + 1],
                                               &front_.top[c + 1]};
        const PointText* const secondBottom[3] = {&front_.bottom[c], &back_.bottom[c + 1],
                                                  &front_.bottom[c + 1]};
        char* out = buffer_.reserve(cellBytes_);
        out = appendBrush(out, firstNumber, firstTop, firstBottom, end_);
        buffer_.commit(appendBrush(out, firstNumber + 1, secondTop, secondBottom, end_));
    }

    OutputBuffer& buffer_;
    const GenerationSettings& settings_;
    const HeightfieldImage& image_;
    const LineEnd end_;
    const std::size_t cellBytes_;  // the most one cell's two brushes can take
    VertexRow back_, front_;       // vertex rows r and r + 1
};

}  // namespace

bool writeMap(ByteSink& sink, const GenerationSettings& settings, const HeightfieldImage& image,
              std::string_view textureName, const RowStarted& rowStarted) {
    MapWriter writer(sink);
    GridWriter grid(writer.buffer(), settings, image, textureName);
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
