#include "mapgen/MapWriter.h"

#include <cstring>

#include "model/VertexHeight.h"

namespace morvane {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// The longest brush: a 20-byte comment, two braces and five plane lines of at most
// 389 characters, each line with its CR LF.
constexpr std::size_t kMaxBrushBytes = 22 + 2 * 3 + 5 * 391;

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

// One "( x y z )" point, formatted once and reused by the plane lines that name it.
struct FormattedPoint {
    char text[40];
    std::size_t size;
};

FormattedPoint formatPoint(std::int32_t x, std::int32_t y, std::int32_t z) {
    FormattedPoint point;
    char* out = point.text;
    *out++ = '(';
    *out++ = ' ';
    out = appendInt(out, x);
    *out++ = ' ';
    out = appendInt(out, y);
    *out++ = ' ';
    out = appendInt(out, z);
    *out++ = ' ';
    *out++ = ')';
    point.size = static_cast<std::size_t>(out - point.text);
    return point;
}

char* appendPlaneLine(char* out, const FormattedPoint& a, const FormattedPoint& b,
                      const FormattedPoint& c, std::string_view texture) {
    out = appendText(out, {a.text, a.size});
    *out++ = ' ';
    out = appendText(out, {b.text, b.size});
    *out++ = ' ';
    out = appendText(out, {c.text, c.size});
    *out++ = ' ';
    out = appendText(out, texture);
    return appendText(out, " 0 0 0 1 1\r\n");
}

}  // namespace

MapWriter::MapWriter(ByteSink& sink) : sink_(sink), buffer_(kBufferSize) {}

void MapWriter::reserve(std::size_t bytes) {
    if (buffer_.size() - used_ < bytes) flush();
    if (buffer_.size() < bytes) buffer_.resize(bytes);
}

bool MapWriter::flush() {
    if (used_ > 0 && !failed_) failed_ = !sink_.write(buffer_.data(), used_);
    used_ = 0;
    return !failed_;
}

void MapWriter::writeLine(std::string_view text) {
    reserve(text.size() + 2);
    char* out = appendText(buffer_.data() + used_, text);
    out = appendText(out, "\r\n");
    used_ = static_cast<std::size_t>(out - buffer_.data());
}

void MapWriter::writeBrush(std::int32_t number, const PrismBrush& brush) {
    FormattedPoint top[3];
    FormattedPoint bottom[3];
    for (int k = 0; k < 3; ++k) {
        top[k] = formatPoint(brush.x[k], brush.y[k], brush.z[k]);
        // Widened: the bottom of a brush may lie below what 32 bits hold only for
        // settings that mapInputProblem() refuses.
        const auto bottomZ = static_cast<std::int32_t>(std::int64_t{brush.z[k]} - brush.depth);
        bottom[k] = formatPoint(brush.x[k], brush.y[k], bottomZ);
    }
    reserve(kMaxBrushBytes + brush.textureName.size() * 5);
    char* out = buffer_.data() + used_;
    out = appendText(out, "// brush ");
    out = appendInt(out, number);
    out = appendText(out, "\r\n{\r\n");
    const std::string_view texture = brush.textureName;
    out = appendPlaneLine(out, top[0], top[2], bottom[2], texture);
    out = appendPlaneLine(out, top[2], top[1], bottom[1], texture);
    out = appendPlaneLine(out, top[1], top[0], bottom[0], texture);
    out = appendPlaneLine(out, top[0], top[1], top[2], texture);
    out = appendPlaneLine(out, bottom[0], bottom[2], bottom[1], texture);
    out = appendText(out, "}\r\n");
    used_ = static_cast<std::size_t>(out - buffer_.data());
}

namespace {

// The four corner heights of a cell. Walking a row left to right, the right-hand
// corners of one cell are the left-hand corners of the next, so each vertex height
// is computed once per row instead of once per brush; the values are the same.
struct CellHeights {
    std::int32_t backLeft, backRight, frontLeft, frontRight;  // (c,r) (c+1,r) (c,r+1) (c+1,r+1)
};

void writeCell(MapWriter& writer, const GenerationSettings& s, std::int32_t c, std::int32_t r,
               const CellHeights& h, std::string_view texture, std::int32_t firstNumber) {
    const std::int32_t left = c * s.unitsX;
    const std::int32_t right = (c + 1) * s.unitsX;
    const std::int32_t back = -(r * s.unitsY);
    const std::int32_t front = -((r + 1) * s.unitsY);
    const PrismBrush first{{left, left, right},
                           {front, back, back},
                           {h.frontLeft, h.backLeft, h.backRight},
                           s.unitsZ,
                           texture};
    const PrismBrush second{{left, right, right},
                            {front, back, front},
                            {h.frontLeft, h.backRight, h.frontRight},
                            s.unitsZ,
                            texture};
    writer.writeBrush(firstNumber, first);
    writer.writeBrush(firstNumber + 1, second);
}

void writeRow(MapWriter& writer, const GenerationSettings& s, const HeightfieldImage& image,
              std::int32_t r, std::string_view texture) {
    CellHeights h{};
    h.backRight = vertexHeight(image, s, 0, r);
    h.frontRight = vertexHeight(image, s, 0, r + 1);
    for (std::int32_t c = 0; c < s.fieldsX; ++c) {
        h.backLeft = h.backRight;
        h.frontLeft = h.frontRight;
        h.backRight = vertexHeight(image, s, c + 1, r);
        h.frontRight = vertexHeight(image, s, c + 1, r + 1);
        writeCell(writer, s, c, r, h, texture, 2 * (r * s.fieldsX + c));
    }
}

}  // namespace

bool writeMap(ByteSink& sink, const GenerationSettings& settings, const HeightfieldImage& image,
              std::string_view textureName, const RowStarted& rowStarted) {
    MapWriter writer(sink);
    writer.writeLine("{");
    writer.writeLine("\"classname\" \"worldspawn\"");
    for (std::int32_t r = 0; r < settings.fieldsY; ++r) {
        if (rowStarted) rowStarted(r);
        if (settings.fieldsX > 0) writeRow(writer, settings, image, r, textureName);
        if (writer.failed()) return false;
    }
    writer.writeLine("}");
    return writer.flush();
}

}  // namespace morvane
