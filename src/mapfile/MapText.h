// The .map text: lines and brushes, every line ending in CR LF, gathered in a buffer
// in front of a ByteSink. MapWriter formats; writeMap (MapWriter.h) writes a level with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelOptions.h"
#include "mapfile/ByteSink.h"
#include "mapfile/OutputBuffer.h"
#include "model/MapGeometry.h"

namespace morvane {

// Room for "( x y z ) " with three numbers of at most 11 characters. Points are copied
// as whole blocks, which is much faster than copying their exact lengths.
constexpr std::size_t kMapPointBlock = 48;

// One point of a plane line, formatted once as "( x y z ) " so that a vertex named by
// several brushes is not formatted again for each.
class MapPoint {
  public:
    MapPoint() = default;
    MapPoint(std::int32_t x, std::int32_t y, std::int32_t z);
    const char* text() const { return text_; }
    std::size_t size() const { return size_; }

  private:
    char text_[kMapPointBlock] = {};
    std::uint8_t size_ = 0;
};

// A face's texture axes written out (Valve 220): the ones the compilers choose for the
// standard format by the face's dominant axis, so that both formats place textures alike.
struct TextureAxes {
    MapVector u, v;
};
TextureAxes standardTextureAxes(NormalAxis axis);

// What ends every plane line of a face: the texture name and its fixed offsets,
// rotation and scales, " 0 0 0 1 1" (with axes, " [ ux uy uz 0 ] [ vx vy vz 0 ] 0 1 1"),
// the face's contents, flags and value when it has them, then CR LF.
class FaceEnd {
  public:
    explicit FaceEnd(std::string_view texture, std::optional<FaceSurface> surface = {},
                     std::optional<TextureAxes> axes = {});
    std::size_t size() const { return size_; }
    const char* text() const { return text_.data(); }  // padded to at least one block

  private:
    std::string text_;
    std::size_t size_;
};

// A texture's endings in a map's format: one for the standard format, one for each
// dominant axis when the axes are written out.
class TextureEnds {
  public:
    TextureEnds(std::string_view texture, std::optional<FaceSurface> surface, MapFormat format);
    bool axesWritten() const { return facing_.size() > 1; }
    // The ending of a plane line whose normal is n.
    const FaceEnd& facing(const std::array<double, 3>& n) const;
    const FaceEnd& standard() const { return facing_.front(); }

  private:
    std::vector<FaceEnd> facing_;  // in NormalAxis's order when the axes are written
};

// A triangular prism by its top vertices P0, P1, P2 and the bottom vertices Q0, Q1, Q2
// below them, written as kPrismPlaneCorners lists its planes.
struct PrismBrush {
    const MapPoint* top[3];
    const MapPoint* bottom[3];
};

// The endings of a prism's plane lines in kPrismPlaneCorners' order: its three sides, its
// top and its bottom.
struct PrismFaces {
    const FaceEnd* line[5];
    static PrismFaces all(const FaceEnd& face) { return {{&face, &face, &face, &face, &face}}; }
};

class MapWriter {
  public:
    explicit MapWriter(ByteSink& sink);
    void writeLine(std::string_view text);
    // "// brush N", then the brush's block of plane lines, each with its ending.
    void writeBrush(std::int32_t number, const PrismBrush& brush, const PrismFaces& faces);
    void writeBox(std::int32_t number, const BoxBrush& box, const TextureEnds& face);
    // "key" "value"; neither may hold a double quote.
    void writeKey(std::string_view key, std::string_view value);
    // Hands the buffered bytes to the sink; false once any write has failed.
    bool flush() { return buffer_.flush(); }
    bool failed() const { return buffer_.failed(); }

  private:
    OutputBuffer buffer_;
};

}  // namespace morvane
