#include "compiler/CompiledLevel.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "compiler/RadEstimate.h"
#include "compiler/RadRules.h"

namespace morvane {
namespace {

// The file's bytes, read little-endian at any offset; every read is checked by its caller
// against the lumps' bounds, which are checked against the file's size.
class Bytes {
  public:
    explicit Bytes(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::size_t size() const { return bytes_.size(); }
    std::uint32_t u32(std::size_t at) const {
        return std::uint32_t(bytes_[at]) | std::uint32_t(bytes_[at + 1]) << 8 |
               std::uint32_t(bytes_[at + 2]) << 16 | std::uint32_t(bytes_[at + 3]) << 24;
    }
    std::int64_t i32(std::size_t at) const {
        const std::uint32_t u = u32(at);
        return u < 0x80000000u ? std::int64_t(u) : std::int64_t(u) - 0x100000000LL;
    }
    std::uint32_t u16(std::size_t at) const {
        return std::uint32_t(bytes_[at]) | std::uint32_t(bytes_[at + 1]) << 8;
    }
    std::int64_t i16(std::size_t at) const {
        const std::uint32_t u = u16(at);
        return u < 0x8000u ? std::int64_t(u) : std::int64_t(u) - 0x10000;
    }
    double f32(std::size_t at) const {
        const std::uint32_t u = u32(at);
        float f;
        std::memcpy(&f, &u, sizeof f);
        return double(f);
    }
    bool startsWith(const char* ident) const {
        return bytes_.size() >= 4 && std::memcmp(bytes_.data(), ident, 4) == 0;
    }

  private:
    const std::vector<std::uint8_t>& bytes_;
};

// Where a lump's records are.
struct Lump {
    std::size_t offset = 0;
    std::int64_t count = 0;
    std::size_t size = 1;  // of a record
    std::size_t at(std::int64_t i) const { return offset + std::size_t(i) * size; }
};

enum Q2Lump {
    Q2Planes = 1,
    Q2Vertices = 2,
    Q2Nodes = 4,
    Q2Texinfo = 5,
    Q2Faces = 6,
    Q2Leafs = 8,
    Q2LeafFaces = 9,
    Q2LeafBrushes = 10,
    Q2Edges = 11,
    Q2SurfaceEdges = 12,
    Q2Models = 13,
    Q2Brushes = 14,
    Q2BrushSides = 15
};
constexpr std::size_t kQ2Lumps = 19;
enum Q1Lump {
    Q1Planes = 1,
    Q1Vertices = 3,
    Q1Nodes = 5,
    Q1Texinfo = 6,
    Q1Faces = 7,
    Q1Clipnodes = 9,
    Q1Leafs = 10,
    Q1Marksurfaces = 11,
    Q1Edges = 12,
    Q1SurfaceEdges = 13,
    Q1Models = 14
};
constexpr std::size_t kQ1Lumps = 15;

// The lumps' names for messages, and the sizes of their records in each format (1 where
// they have none): the standard formats' 16-bit fields first, then their 32-bit forms.
const char* const kQ2Names[kQ2Lumps] = {
    "entities",     "planes", "vertices",      "visibility",  "nodes",
    "texinfo",      "faces",  "lighting",      "leafs",       "leaf faces",
    "leaf brushes", "edges",  "surface edges", "models",      "brushes",
    "brush sides",  "pop",    "areas",         "area portals"};
const char* const kQ1Names[kQ1Lumps] = {"entities",   "planes",        "textures", "vertices",
                                        "visibility", "nodes",         "texinfo",  "faces",
                                        "lighting",   "clipnodes",     "leafs",    "marksurfaces",
                                        "edges",      "surface edges", "models"};

constexpr std::size_t kQ2Sizes[kQ2Lumps] = {1, 20, 12, 1,  28, 76, 20, 1, 28, 2,
                                            2, 4,  4,  48, 12, 4,  1,  8, 8};
constexpr std::size_t kQ2ExtendedSizes[kQ2Lumps] = {1, 20, 12, 1,  44, 76, 28, 1, 52, 4,
                                                    4, 8,  4,  48, 12, 8,  1,  8, 8};
constexpr std::size_t kQ1Sizes[kQ1Lumps] = {1, 20, 1, 12, 1, 24, 40, 20, 1, 8, 28, 2, 4, 4, 64};
constexpr std::size_t kQ1Bsp2Sizes[kQ1Lumps] = {1, 20, 1,  12, 1, 44, 40, 28,
                                                1, 12, 44, 4,  8, 4,  64};

constexpr std::uint32_t kSurfaceSky = 0x4, kSurfaceWarp = 0x8;
// rad's most patches, and the most lightmap samples less one along each axis, multiplied,
// a face may have ("Surface too large to map"), in the standard and the extended format.
constexpr std::int64_t kMostPatches = 65535, kMostPatchesExtended = 4000000;
constexpr double kLargestLightmap = 64 * 64 * 4 / 4, kLargestLightmapExtended = 256 * 256 * 4 / 4;

// The most corners rad reads of a face: its windings hold no more.
constexpr std::int64_t kMostWindingPoints = 64;

CompiledLevelRead problem(std::string text) {
    return {std::nullopt, std::move(text)};
}

// One face's record: its edges and its texinfo.
struct FaceRecord {
    std::int64_t plane, firstEdge, edges, texinfo;
};

FaceRecord faceAt(const Bytes& b, const Lump& faces, std::int64_t i, bool wide) {
    const std::size_t at = faces.at(i);
    if (wide) return {b.u32(at), b.i32(at + 8), b.i32(at + 12), b.i32(at + 16)};
    return {b.u16(at), b.i32(at + 4), b.i16(at + 8), b.i16(at + 10)};
}

class LevelReader {
  public:
    LevelReader(const Bytes& bytes, bool wide) : b_(bytes), wide_(wide) {}

    // A lump of the header at `header`, checked against the file and its record size.
    bool lump(std::size_t header, const char* name, std::size_t size, Lump& lump,
              std::string& problem) const {
        const std::int64_t offset = b_.i32(header), length = b_.i32(header + 4);
        if (offset < 0 || length < 0) {
            problem = std::string("its ") + name + " lump has a negative offset or length";
            return false;
        }
        if (std::uint64_t(offset) + std::uint64_t(length) > b_.size()) {
            problem = std::string("its ") + name + " lump runs past the file's end";
            return false;
        }
        if (std::uint64_t(length) % size != 0) {
            problem =
                std::string("its ") + name + " lump's length is not a whole number of records";
            return false;
        }
        lump = {std::size_t(offset), length / std::int64_t(size), size};
        return true;
    }

    // Each face's plane, texinfo and edges in range, and each edge's vertices.
    bool facesHold(const Lump& faces, const Lump& planes, const Lump& texinfo, const Lump& edges,
                   const Lump& surfaceEdges, const Lump& vertices, std::int64_t mostEdges,
                   std::string& problem) const {
        // The compilers give each face edges of its own: more in all than the file holds
        // is not a level, and reading them would take time without bound.
        std::int64_t used = 0;
        for (std::int64_t i = 0; i < faces.count; ++i) {
            const FaceRecord f = faceAt(b_, faces, i, wide_);
            if (f.plane >= planes.count) return fail(problem, "a face's plane is out of range");
            if (f.texinfo < 0 || f.texinfo >= texinfo.count)
                return fail(problem, "a face's texinfo is out of range");
            if (f.edges < 3) return fail(problem, "a face has fewer than three edges");
            if (f.edges > mostEdges) return fail(problem, "a face has more corners than rad takes");
            if (f.firstEdge < 0 || f.firstEdge + f.edges > surfaceEdges.count)
                return fail(problem, "a face's edges are out of range");
            used += f.edges;
            if (used > surfaceEdges.count) return fail(problem, "its faces share surface edges");
            for (std::int64_t k = 0; k < f.edges; ++k) {
                const std::int64_t e = b_.i32(surfaceEdges.at(f.firstEdge + k));
                const std::int64_t edge = e < 0 ? -e : e;
                if (edge >= edges.count) return fail(problem, "a face's edge is out of range");
                const std::size_t at = edges.at(edge);
                const std::int64_t v0 = wide_ ? b_.u32(at) : b_.u16(at);
                const std::int64_t v1 = wide_ ? b_.u32(at + 4) : b_.u16(at + 2);
                if (v0 >= vertices.count || v1 >= vertices.count)
                    return fail(problem, "an edge's vertex is out of range");
            }
        }
        return true;
    }

    // A face's corners in order, as rad reads them: each surface edge's first vertex, its
    // second for an edge used backwards.
    RadPolygon winding(const FaceRecord& f, const Lump& edges, const Lump& surfaceEdges,
                       const Lump& vertices) const {
        RadPolygon points;
        points.reserve(std::size_t(f.edges));
        for (std::int64_t k = 0; k < f.edges; ++k) {
            const std::int64_t e = b_.i32(surfaceEdges.at(f.firstEdge + k));
            const std::size_t at = edges.at(e < 0 ? -e : e);
            const std::int64_t v = wide_ ? (e < 0 ? b_.u32(at + 4) : b_.u32(at))
                                         : (e < 0 ? b_.u16(at + 2) : b_.u16(at));
            const std::size_t p = vertices.at(v);
            points.push_back({b_.f32(p), b_.f32(p + 4), b_.f32(p + 8)});
        }
        return points;
    }

  private:
    static bool fail(std::string& problem, const char* text) {
        problem = text;
        return false;
    }

    const Bytes& b_;
    bool wide_;
};

CompiledLevelRead readQuake2(const Bytes& b, bool extended) {
    constexpr std::size_t kHeader = 8 + kQ2Lumps * 8;
    if (b.size() < kHeader) return problem("its header is cut short");
    const LevelReader reader(b, extended);
    const std::size_t* sizes = extended ? kQ2ExtendedSizes : kQ2Sizes;
    std::array<Lump, kQ2Lumps> lumps;
    std::string why;
    for (std::size_t i = 0; i < kQ2Lumps; ++i) {
        if (!reader.lump(8 + 8 * i, kQ2Names[i], sizes[i], lumps[i], why)) return problem(why);
    }
    const Lump &faces = lumps[Q2Faces], &edges = lumps[Q2Edges], &vertices = lumps[Q2Vertices],
               &surfaceEdges = lumps[Q2SurfaceEdges], &texinfo = lumps[Q2Texinfo];
    if (!reader.facesHold(faces, lumps[Q2Planes], texinfo, edges, surfaceEdges, vertices,
                          kMostWindingPoints, why))
        return problem(why);

    CompiledLevel level;
    level.format = extended ? BspFormat::Quake2Extended : BspFormat::Quake2;
    level.brushes = lumps[Q2Brushes].count;
    level.brushSides = lumps[Q2BrushSides].count;
    level.planes = lumps[Q2Planes].count;
    const auto set = [&](CompilerLimit limit, std::int64_t value) {
        level.tree[std::size_t(limit) - kFirstTreeLimit] = value;
    };
    set(CompilerLimit::Faces, faces.count);
    set(CompilerLimit::LeafBrushes, lumps[Q2LeafBrushes].count);
    set(CompilerLimit::LeafFaces, lumps[Q2LeafFaces].count);
    set(CompilerLimit::Nodes, lumps[Q2Nodes].count);
    set(CompilerLimit::Leafs, lumps[Q2Leafs].count);
    set(CompilerLimit::Vertices, vertices.count);
    set(CompilerLimit::Edges, edges.count);
    set(CompilerLimit::SurfaceEdges, surfaceEdges.count);

    // rad's light data: a lightmap for every face but sky and warp ones, in one style.
    const double largest = extended ? kLargestLightmapExtended : kLargestLightmap;
    for (std::int64_t i = 0; i < faces.count; ++i) {
        const FaceRecord f = faceAt(b, faces, i, extended);
        const std::size_t t = texinfo.at(f.texinfo);
        if (b.u32(t + 32) & (kSurfaceSky | kSurfaceWarp)) continue;
        const RadPolygon points = reader.winding(f, edges, surfaceEdges, vertices);
        double samples = 1, span = 1;
        for (std::size_t axis = 0; axis < 2; ++axis) {
            const std::size_t vec = t + 16 * axis;
            const auto [low, high] =
                extentAlong(points, {b.f32(vec), b.f32(vec + 4), b.f32(vec + 8)}, b.f32(vec + 12));
            const double along = lightmapSamplesAlong(low, high);
            if (!(along >= 1 && along - 1 <= largest))
                return problem("a face is too large for rad's lightmap");
            samples *= along;
            span *= along - 1;
        }
        if (span > largest) return problem("a face is too large for rad's lightmap");
        level.lightBytes += kLightSampleBytes * std::int64_t(samples);
    }

    // rad's patches: each face of each model, halved down to the recipe's patch size.
    const Lump& models = lumps[Q2Models];
    const std::int64_t most = extended ? kMostPatchesExtended : kMostPatches;
    for (std::int64_t m = 0; m < models.count && level.patches <= most; ++m) {
        const std::size_t at = models.at(m);
        const std::int64_t first = b.i32(at + 40), count = b.i32(at + 44);
        if (first < 0 || count < 0 || first + count > faces.count)
            return problem("a model's faces are out of range");
        for (std::int64_t i = first; i < first + count && level.patches <= most; ++i) {
            const RadPolygon points = withoutColinearPoints(
                reader.winding(faceAt(b, faces, i, extended), edges, surfaceEdges, vertices));
            level.patches += std::int64_t(
                radPatchCount(points, kRadSubdivide, double(most + 1 - level.patches)));
        }
    }
    if (level.patches > most) level.patches = most + 1;
    return {level, ""};
}

CompiledLevelRead readQuake1(const Bytes& b, bool bsp2) {
    constexpr std::size_t kHeader = 4 + kQ1Lumps * 8;
    if (b.size() < kHeader) return problem("its header is cut short");
    const LevelReader reader(b, bsp2);
    const std::size_t* sizes = bsp2 ? kQ1Bsp2Sizes : kQ1Sizes;
    std::array<Lump, kQ1Lumps> lumps;
    std::string why;
    for (std::size_t i = 0; i < kQ1Lumps; ++i) {
        if (!reader.lump(4 + 8 * i, kQ1Names[i], sizes[i], lumps[i], why)) return problem(why);
    }
    if (!reader.facesHold(lumps[Q1Faces], lumps[Q1Planes], lumps[Q1Texinfo], lumps[Q1Edges],
                          lumps[Q1SurfaceEdges], lumps[Q1Vertices],
                          std::numeric_limits<std::int64_t>::max(), why))
        return problem(why);
    CompiledLevel level;
    level.format = bsp2 ? BspFormat::Quake1Bsp2 : BspFormat::Quake1;
    level.planes = lumps[Q1Planes].count;
    const auto set = [&](CompilerLimit limit, std::int64_t value) {
        level.tree[std::size_t(limit) - kFirstTreeLimit] = value;
    };
    set(CompilerLimit::Faces, lumps[Q1Faces].count);
    set(CompilerLimit::Nodes, lumps[Q1Nodes].count);
    set(CompilerLimit::Leafs, lumps[Q1Leafs].count);
    set(CompilerLimit::Vertices, lumps[Q1Vertices].count);
    set(CompilerLimit::Edges, lumps[Q1Edges].count);
    set(CompilerLimit::SurfaceEdges, lumps[Q1SurfaceEdges].count);
    set(CompilerLimit::Clipnodes, lumps[Q1Clipnodes].count);
    set(CompilerLimit::Marksurfaces, lumps[Q1Marksurfaces].count);
    return {level, ""};
}

}  // namespace

CompiledLevelRead readCompiledLevel(const std::vector<std::uint8_t>& bytes) {
    const Bytes b(bytes);
    if (bytes.size() < 8) return problem("not a compiled level");
    const bool quake2 = b.startsWith("IBSP"), extended = b.startsWith("QBSP");
    if (quake2 || extended) {
        if (b.i32(4) != 38) return problem("a Quake 2 level of a version other than 38");
        return readQuake2(b, extended);
    }
    if (b.startsWith("BSP2")) return readQuake1(b, true);
    if (b.i32(0) == 29) return readQuake1(b, false);
    return problem("not a compiled level");
}

}  // namespace morvane
