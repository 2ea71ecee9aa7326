#include "mapfile/MapWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "level/LevelEntities.h"
#include "model/NumberText.h"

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

// The most a brush of `lines` plane lines can take when none ends in more than `end`
// bytes, plus the block that the last copy may write beyond it.
std::size_t maxBrushBytes(std::size_t lines, std::size_t end) {
    const std::size_t comment = 9 + 11 + 2;
    return comment + 3 + lines * (3 * kMaxPointSize + std::max(end, kMapPointBlock)) + 3 +
           kMapPointBlock;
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
    size_ = text_.size();
    text_.resize(std::max(size_, kMapPointBlock));
}

TextureEnds::TextureEnds(std::string_view texture, std::optional<FaceSurface> surface,
                         MapFormat format) {
    if (format == MapFormat::Standard) {
        facing_.emplace_back(texture, surface);
        return;
    }
    for (const NormalAxis axis : {NormalAxis::X, NormalAxis::Y, NormalAxis::Z}) {
        facing_.emplace_back(texture, surface, standardTextureAxes(axis));
    }
}

const FaceEnd& TextureEnds::facing(const std::array<double, 3>& n) const {
    if (!axesWritten()) return facing_.front();
    return facing_[static_cast<std::size_t>(dominantAxis(n[0], n[1], n[2]))];
}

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
    char* out = buffer_.reserve(maxBrushBytes(5, longest));
    out = appendText(out, "// brush ");
    out = appendInt(out, number);
    out = appendText(out, "\r\n{\r\n");
    for (std::size_t k = 0; k < 5; ++k) {
        const int* plane = kPrismPlaneCorners[k];
        out = appendPlaneLine(out, *corners[plane[0]], *corners[plane[1]], *corners[plane[2]],
                              *faces.line[k]);
    }
    buffer_.commit(appendText(out, "}\r\n"));
}

void MapWriter::writeBox(std::int32_t number, const BoxBrush& box, const TextureEnds& face) {
    std::size_t longest = 0;
    for (const NormalAxis axis : {NormalAxis::X, NormalAxis::Y, NormalAxis::Z}) {
        std::array<double, 3> n{0, 0, 0};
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
        out = appendPlaneLine(out, points[0], points[1], points[2],
                              face.facing(planeNormal(plane[0], plane[1], plane[2])));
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

std::string originText(const MapVector& origin) {
    return std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
           std::to_string(origin.z);
}

// Thousandths hold a direction 16 units long to a hundredth of a degree.
std::string originText(const ExactPoint& origin) {
    return thousandthsText(origin.x) + " " + thousandthsText(origin.y) + " " +
           thousandthsText(origin.z);
}

// The endings of the terrain's faces, each formatted once, and which a prism takes.
class TerrainFaceEnds {
  public:
    TerrainFaceEnds(const TerrainFaces& faces, MapFormat format)
        : top_(faces.top, faces.surface, format),
          steepTop_(faces.steepTop.empty() ? faces.top : faces.steepTop, faces.surface, format),
          side_(faces.side, faces.sidesAndBottomSurface(), format),
          bottom_(faces.bottom, faces.sidesAndBottomSurface(), format),
          steepNormalZ_(faces.steepTop.empty() ? -1 : faces.steepNormalZ),
          axesWritten_(format == MapFormat::Valve220),
          flat_{&side_, &side_, &side_, &top_, &bottom_},
          steep_{&side_, &side_, &side_, &steepTop_, &bottom_},
          flatStandard_(standardFaces(flat_)),
          steepStandard_(standardFaces(steep_)) {}

    // A prism by its six corners, top then bottom. Without axes every face of a role ends
    // alike, so the writer's path takes the two sets formed once.
    PrismFaces of(const MapVector* const corners[6]) const {
        const bool steep = steepNormalZ_ >= 0 &&
                           uprightness(*corners[0], *corners[1], *corners[2]) < steepNormalZ_;
        if (!axesWritten_) return steep ? steepStandard_ : flatStandard_;
        const TextureEnds* const* roles = steep ? steep_ : flat_;
        PrismFaces faces;
        for (std::size_t k = 0; k < 5; ++k) {
            const int* p = kPrismPlaneCorners[k];
            faces.line[k] =
                &roles[k]->facing(planeNormal(*corners[p[0]], *corners[p[1]], *corners[p[2]]));
        }
        return faces;
    }

  private:
    static PrismFaces standardFaces(const TextureEnds* const roles[5]) {
        PrismFaces faces;
        for (std::size_t k = 0; k < 5; ++k) faces.line[k] = &roles[k]->standard();
        return faces;
    }

    const TextureEnds top_, steepTop_, side_, bottom_;
    const double steepNormalZ_;
    const bool axesWritten_;
    const TextureEnds* const flat_[5];
    const TextureEnds* const steep_[5];
    const PrismFaces flatStandard_, steepStandard_;
};

// The terrain's brushes, batch by batch, each point formatted once for every brush that
// names it. Progress hears of each row of cells before its first brush.
bool writeTerrain(MapWriter& writer, const TerrainBrushes& brushes, const TerrainFaceEnds& faces,
                  const RowStarted& rowStarted) {
    std::vector<MapPoint> formatted;
    std::int32_t nextRow = 0;
    const bool written = brushes.forEachBatch([&](const PrismBatch& batch) {
        for (; nextRow <= batch.row; ++nextRow) {
            if (rowStarted) rowStarted(nextRow);
        }
        formatted.resize(batch.points.size());
        for (std::size_t i = batch.changedBegin; i < batch.changedEnd; ++i) {
            const MapVector& p = batch.points[i];
            formatted[i] = MapPoint(p.x, p.y, p.z);
        }
        const MapPoint* points = formatted.data();
        auto number = static_cast<std::int32_t>(batch.firstNumber);
        for (const PrismCorners& prism : batch.prisms) {
            const PrismBrush brush{
                {points + prism.top[0], points + prism.top[1], points + prism.top[2]},
                {points + prism.bottom[0], points + prism.bottom[1], points + prism.bottom[2]}};
            const std::vector<MapVector>& p = batch.points;
            const MapVector* const corners[6] = {&p[prism.top[0]],    &p[prism.top[1]],
                                                 &p[prism.top[2]],    &p[prism.bottom[0]],
                                                 &p[prism.bottom[1]], &p[prism.bottom[2]]};
            writer.writeBrush(number++, brush, faces.of(corners));
        }
        return !writer.failed();
    });
    if (!written) return false;
    for (const std::int32_t rows = brushes.terrain().cellsY(); nextRow < rows; ++nextRow) {
        if (rowStarted) rowStarted(nextRow);
    }
    return true;
}

void writeHull(MapWriter& writer, const LevelComposition& level, std::int64_t firstNumber) {
    const TextureEnds face(level.hullTexture, level.hullSurface, level.format);
    std::int64_t number = firstNumber;
    for (const BoxBrush& box : level.hull) {
        writer.writeBox(static_cast<std::int32_t>(number++), box, face);
    }
}

void writePointEntities(MapWriter& writer, const LevelComposition& level) {
    for (const PointEntity& entity : level.entities) {
        writer.writeLine("{");
        writer.writeKey("classname", entity.classname);
        writer.writeKey("origin", entity.exactOrigin ? originText(*entity.exactOrigin)
                                                     : originText(entity.origin));
        for (const auto& [key, value] : entity.keys) writer.writeKey(key, value);
        writer.writeLine("}");
    }
}

}  // namespace

namespace {

// The terrain's brushes, numbered from 0 in the entity that holds them; `rowStarted` hears
// of every row of cells even when there are none.
bool writeTerrainOf(MapWriter& writer, const Level& level, const RowStarted& rowStarted,
                    std::int64_t& count) {
    if (!level.terrain) {
        // A grid without cells still has its rows, each started as the progress expects.
        for (std::int32_t row = 0; rowStarted && row < level.settings.fieldsY; ++row) {
            rowStarted(row);
        }
        return true;
    }
    const LevelComposition& composition = level.composition;
    const TerrainBrushes brushes = level.brushes();
    const TerrainFaceEnds faces(composition.terrainFaces, composition.format);
    count = brushes.count();
    return writeTerrain(writer, brushes, faces, rowStarted);
}

}  // namespace

bool writeLevel(ByteSink& sink, const Level& level, const RowStarted& rowStarted) {
    const LevelComposition& composition = level.composition;
    MapWriter writer(sink);
    writer.writeLine("{");
    // The compilers pick their face parser from it before the first brush.
    if (composition.format == MapFormat::Valve220) writer.writeKey("mapversion", "220");
    writer.writeKey("classname", "worldspawn");
    for (const auto& [key, value] : composition.worldKeys) writer.writeKey(key, value);
    const bool terrainInWorld = composition.terrainEntity.empty();
    std::int64_t terrainBrushes = 0;
    if (terrainInWorld && !writeTerrainOf(writer, level, rowStarted, terrainBrushes)) return false;
    writeHull(writer, composition, terrainInWorld ? terrainBrushes : 0);
    writer.writeLine("}");
    if (!terrainInWorld) {
        writer.writeLine("{");
        writer.writeKey("classname", composition.terrainEntity);
        for (const auto& [key, value] : composition.terrainEntityKeys) writer.writeKey(key, value);
        if (!writeTerrainOf(writer, level, rowStarted, terrainBrushes)) return false;
        writer.writeLine("}");
    }
    writePointEntities(writer, composition);
    return writer.flush();
}

}  // namespace morvane
