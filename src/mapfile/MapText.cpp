/*
 * Formats key lines and brushes as text straight into the output buffer. Points and face endings
 * are formatted beforehand and copied as blocks of fixed size; the position then advances by the
 * true length, so the next piece overwrites the surplus. Each write reserves its worst case, fills
 * it and commits the end it reached. Write failures are remembered by the buffer, so callers ask
 * failed() or flush() for them.
 */
#include "mapfile/MapText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace morvane {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// "( x y z ) ": three numbers of at most 11 characters, the blanks and brackets.
constexpr std::size_t kMaxPointSize = 2 + 3 * 11 + 2 + 2 + 1;
// The sum is 40 bytes, reached by three times -2147483648, so any point fits its array and one
// block copy covers it.
static_assert(kMaxPointSize <= kMapPointBlock);

// Writes a signed 32-bit value in decimal, "-" before a negative one, and returns the
// position after its last digit.
char* appendInt(char* out, std::int32_t value) {
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        // Unsigned negation also handles the lowest value: -2147483648 becomes 2147483648, where
        // negating it as signed would overflow.
        magnitude = 0u - magnitude;
    }
    char digits[10];
    int count = 0;
    // Digits come out lowest first, 120 as 0, 2, 1, and are copied backwards. The test at the end
    // lets zero still write one digit.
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

// Writes 48 bytes whatever the point's length, so the caller must have that much room at `out`.
char* appendPoint(char* out, const MapPoint& point) {
    std::memcpy(out, point.text(), kMapPointBlock);
    return out + point.size();
}

// The text is padded to a block, so a 16-byte ending can be read as 48 bytes; a longer one is
// copied whole.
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

// The most a brush of `lines` plane lines can take when none ends in more than `end`
// bytes, plus the block that the last copy may write beyond it.
std::size_t maxBrushBytes(std::size_t lines, std::size_t end) {
    // The "// brush " mark, a number of at most 11 characters and CR LF. The two 3s below are the
    // brace lines. Five lines with endings of 60 bytes need 22 + 3 + 5 * 180 + 3 + 48 = 976.
    const std::size_t comment = 9 + 11 + 2;
    return comment + 3 + lines * (3 * kMaxPointSize + std::max(end, kMapPointBlock)) + 3 +
           kMapPointBlock;
}

}  // namespace

// (1, -2, 3) becomes "( 1 -2 3 ) " with size 11; the rest of the array stays zero.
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

namespace {

std::string vectorText(const MapVector& v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

}  // namespace

TextureAxes standardTextureAxes(NormalAxis axis) {
    switch (axis) {
        case NormalAxis::X:
            return {{0, 1, 0}, {0, 0, -1}};
        case NormalAxis::Y:
            return {{1, 0, 0}, {0, 0, -1}};
        case NormalAxis::Z:
            break;
    }
    return {{1, 0, 0}, {0, -1, 0}};
}

FaceEnd::FaceEnd(std::string_view texture, std::optional<FaceSurface> surface,
                 std::optional<TextureAxes> axes)
    : text_(texture) {
    if (axes) {
        text_ += " [ " + vectorText(axes->u) + " 0 ] [ " + vectorText(axes->v) + " 0 ] 0 1 1";
    } else {
        text_ += " 0 0 0 1 1";
    }
    if (surface) {
        text_ += " " + std::to_string(surface->contents) + " " + std::to_string(surface->flags) +
                 " " + std::to_string(surface->value);
    }
    text_ += "\r\n";
    // The true length is taken before padding: "rock 0 0 0 1 1" with CR LF is 16 bytes, stored in
    // 48.
    size_ = text_.size();
    text_.resize(std::max(size_, kMapPointBlock));
}

TextureEnds::TextureEnds(std::string_view texture, std::optional<FaceSurface> surface,
                         MapFormat format) {
    if (format == MapFormat::Standard) {
        facing_.emplace_back(texture, surface);
        return;
    }
    // facing() uses the axis's numeric value as an index, so the endings must be added in this
    // order.
    for (const NormalAxis axis : {NormalAxis::X, NormalAxis::Y, NormalAxis::Z}) {
        facing_.emplace_back(texture, surface, standardTextureAxes(axis));
    }
}

const FaceEnd& TextureEnds::facing(const std::array<double, 3>& n) const {
    if (!axesWritten()) return facing_.front();
    return facing_[static_cast<std::size_t>(dominantAxis(n[0], n[1], n[2]))];
}

// The sink must outlive the writer. Destroying the writer does not flush, so the last bytes need a
// call to flush().
MapWriter::MapWriter(ByteSink& sink) : buffer_(sink, kBufferSize) {}

void MapWriter::writeLine(std::string_view text) {
    char* out = appendText(buffer_.reserve(text.size() + 2), text);
    buffer_.commit(appendText(out, "\r\n"));
}

void MapWriter::writeBrush(std::int32_t number, const PrismBrush& brush, const PrismFaces& faces) {
    const MapPoint* const corners[6] = {brush.top[0],    brush.top[1],    brush.top[2],
                                        brush.bottom[0], brush.bottom[1], brush.bottom[2]};
    std::size_t longest = 0;
    for (const FaceEnd* face : faces.line) longest = std::max(longest, face->size());
    // reserve() may flush or move the buffer, so `out` is fetched once and nothing else is
    // reserved before the commit.
    char* out = buffer_.reserve(maxBrushBytes(5, longest));
    out = appendText(out, "// brush ");
    out = appendInt(out, number);
    out = appendText(out, "\r\n{\r\n");
    forEachPrismPlane(
        corners, [&](std::size_t k, const MapPoint& p0, const MapPoint& p1, const MapPoint& p2) {
            out = appendPlaneLine(out, p0, p1, p2, *faces.line[k]);
        });
    buffer_.commit(appendText(out, "}\r\n"));
}

void MapWriter::writeBox(std::int32_t number, const BoxBrush& box, const TextureEnds& face) {
    std::size_t longest = 0;
    for (const NormalAxis axis : {NormalAxis::X, NormalAxis::Y, NormalAxis::Z}) {
        std::array<double, 3> n{0, 0, 0};
        // Asks for the ending of each axis in turn; in the standard format all three are the same
        // one.
        n[static_cast<std::size_t>(axis)] = 1;
        longest = std::max(longest, face.facing(n).size());
    }
    char* out = buffer_.reserve(maxBrushBytes(6, longest));
    out = appendText(out, "// brush ");
    out = appendInt(out, number);
    out = appendText(out, "\r\n{\r\n");
    for (const auto& plane : boxPlanePoints(box)) {
        const MapPoint points[3] = {{plane[0].x, plane[0].y, plane[0].z},
                                    {plane[1].x, plane[1].y, plane[1].z},
                                    {plane[2].x, plane[2].y, plane[2].z}};
        // The ending follows each plane's own normal, which matters only when axes are written.
        out = appendPlaneLine(out, points[0], points[1], points[2],
                              face.facing(planeNormal(plane[0], plane[1], plane[2])));
    }
    buffer_.commit(appendText(out, "}\r\n"));
}

void MapWriter::writeKey(std::string_view key, std::string_view value) {
    std::string line;
    // Four quotes and the blank between make the 5. Nothing is escaped.
    line.reserve(key.size() + value.size() + 5);
    line.append("\"").append(key).append("\" \"").append(value).append("\"");
    writeLine(line);
}

}  // namespace morvane
