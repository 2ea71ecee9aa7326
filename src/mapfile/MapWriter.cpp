#include "mapfile/MapWriter.h"

#include <string>
#include <vector>

#include "level/LevelEntities.h"
#include "mapfile/MapText.h"
#include "model/NumberText.h"

namespace morvane {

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
    PrismFaces of(const MapVector* const* corners) const {
        const bool steep = steepNormalZ_ >= 0 &&
                           uprightness(*corners[0], *corners[1], *corners[2]) < steepNormalZ_;
        if (!axesWritten_) return steep ? steepStandard_ : flatStandard_;
        const TextureEnds* const* roles = steep ? steep_ : flat_;
        PrismFaces faces;
        forEachPrismPlane(corners, [&](std::size_t k, const MapVector& p0, const MapVector& p1,
                                       const MapVector& p2) {
            faces.line[k] = &roles[k]->facing(planeNormal(p0, p1, p2));
        });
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
            writer.writeBrush(number++, brush, faces.of(prismCorners(batch.points, prism).data()));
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
bool writeTerrainOf(MapWriter& writer, const WrittenTerrain& terrain,
                    const LevelComposition& composition, const RowStarted& rowStarted,
                    std::int64_t& count) {
    if (!terrain.brushes) {
        // A grid without cells still has its rows, each started as the progress expects.
        for (std::int32_t row = 0; rowStarted && row < terrain.rows; ++row) rowStarted(row);
        return true;
    }
    const TerrainFaceEnds faces(composition.terrainFaces, composition.format);
    count = terrain.brushes->count();
    return writeTerrain(writer, *terrain.brushes, faces, rowStarted);
}

}  // namespace

bool writeMap(ByteSink& sink, const WrittenTerrain& terrain, const LevelComposition& composition,
              const RowStarted& rowStarted) {
    MapWriter writer(sink);
    writer.writeLine("{");
    // The compilers pick their face parser from it before the first brush.
    if (composition.format == MapFormat::Valve220) writer.writeKey("mapversion", "220");
    writer.writeKey("classname", "worldspawn");
    for (const auto& [key, value] : composition.worldKeys) writer.writeKey(key, value);
    const bool terrainInWorld = composition.terrainEntity.empty();
    std::int64_t terrainBrushes = 0;
    if (terrainInWorld && !writeTerrainOf(writer, terrain, composition, rowStarted, terrainBrushes))
        return false;
    writeHull(writer, composition, terrainInWorld ? terrainBrushes : 0);
    writer.writeLine("}");
    if (!terrainInWorld) {
        writer.writeLine("{");
        writer.writeKey("classname", composition.terrainEntity);
        for (const auto& [key, value] : composition.terrainEntityKeys) writer.writeKey(key, value);
        if (!writeTerrainOf(writer, terrain, composition, rowStarted, terrainBrushes)) return false;
        writer.writeLine("}");
    }
    writePointEntities(writer, composition);
    return writer.flush();
}

}  // namespace morvane
