/*
 * Holds one table of map compiler limits per target and predicts how close a map comes to them.
 * CompilerLimitsCounter runs each brush through a model of the bsp stage's side and plane making,
 * and its estimate() finishes those counts on a copy of the plane table. estimateTree() then
 * derives the tree's lumps from the counted sides by linear formulas, so it has to run after
 * estimate(). brokenLimits() comes last and compares the filled LimitsEstimate with a target's
 * table. Once a count is past its limit the counter stops deriving sides and planes, and from then
 * on it only counts brushes and tracks points and texture names.
 */
#include "compiler/CompilerLimits.h"

#include <algorithm>
#include <cmath>

#include "compiler/CompilerBrush.h"
#include "compiler/CompilerPlanes.h"

namespace morvane {

namespace {

// The same compiler's limits for both of its targets.
constexpr CompilerLimitEntry kQuake2FacePoints = {
    CompilerLimit::FacePoints, "points on one face", 0,
    "not limited: its t-junction fix holds 512 corners a face (MAX_SUPERVERTS) as Quake "
    "1's does, but the bsp stage cuts every face at its blocks' borders, so none comes "
    "near"};
// This entry and the next sit by name in both Quake 2 tables, so a change here reaches the
// standard and the extended target at once.
constexpr CompilerLimitEntry kQuake2ValueLength = {
    CompilerLimit::ValueLength, "characters in a key's value", 511,
    "the map reader's tokens (scriplib's GetToken) hold 511 characters: \"Token too "
    "large\""};
constexpr CompilerLimitEntry kQuake2WadPathLength = {
    CompilerLimit::WadPathLength, "characters in a WAD's path", 0, "Quake 1's only"};
constexpr CompilerLimitEntry kQuake1FacePoints = {
    CompilerLimit::FacePoints, "points on one face", 512,
    "MAX_SUPERFACE_POINTS in the t-junction fix (FixFaceEdges): a face it does not "
    "subdivide (sky, and the backs of detail brushes) takes a corner wherever a "
    "neighbouring face's pieces, 224 units apart, meet its edges; past 512 it stops with "
    "\"tjunc fixups generated too many edges\""};
// The smaller of the two sizes is the cap: a value of 1,023 characters would still fit a token but
// no longer an entity's value.
constexpr CompilerLimitEntry kQuake1ValueLength = {
    CompilerLimit::ValueLength, "characters in a key's value", 1022,
    "the map reader's tokens hold 1,023 characters (ParseToken) and an entity's value "
    "1,022 (ParseEpair): \"Entity key or value too long\""};
constexpr CompilerLimitEntry kQuake1WadPathLength = {
    CompilerLimit::WadPathLength, "characters in a WAD's path", 478,
    "the compiler formats its messages in 512 bytes (Message): \"Opened WAD: PATH\" and "
    "\"PATH isn't a wadfile\" overrun them past 478 characters of one path of the "
    "world's \"wad\" list (its paths are split at semicolons), and it crashes"};

// TargetLimits::operator[] indexes this array by the enum's number and never looks at an entry's
// own limit field. An entry out of CompilerLimit's order would silently give one limit's cap to
// another, so a new limit needs its row at the same place in all four tables. A value of 0
// switches the check off, with the reason kept in the source text.
const TargetLimits kQuake2 = {
    Target::Quake2,
    Game::Quake2,
    "q2",
    "Quake 2",
    {{
        {CompilerLimit::Brushes, "brushes", 8192,
         "MAX_MAP_BRUSHES: the bsp stage stops at the 8,193rd brush"},
        {CompilerLimit::BrushSides, "brush sides", 65536,
         "MAX_MAP_BRUSHSIDES: the sides of all brushes, the bevels it adds included"},
        {CompilerLimit::Planes, "planes", 65536,
         "MAX_MAP_PLANES: every distinct plane, stored together with its opposite"},
        {CompilerLimit::Entities, "entities", 8192,
         "MAX_MAP_ENTITIES: the world and every point entity"},
        {CompilerLimit::Coordinates, "coordinates", 4096,
         "the bsp stage's default map size: a brush face beyond +-4096 is \"bounds out of "
         "range\", and its rounding puts a sloped brush's corner on 4096 just beyond"},
        {CompilerLimit::TextureName, "texture name length", 31,
         "texture names are kept in 32 bytes, the terminating zero included"},
        {CompilerLimit::Faces, "faces", 65536, "MAX_MAP_FACES: the drawn faces' pieces"},
        {CompilerLimit::LeafBrushes, "leaf brushes", 65535,
         "MAX_MAP_LEAFBRUSHES: every brush listed in every solid leaf it reaches; checked "
         "before a repeat is skipped, so the 65,536th entry stops it"},
        {CompilerLimit::LeafFaces, "leaf faces", 65536,
         "MAX_MAP_LEAFFACES: every face listed in every leaf it bounds"},
        {CompilerLimit::Nodes, "nodes", 65536, "MAX_MAP_NODES: the tree's splits"},
        {CompilerLimit::Leafs, "leafs", 65536,
         "MAX_MAP_LEAFS: the tree's leafs, two more than its nodes"},
        {CompilerLimit::Vertices, "vertices", 65536, "MAX_MAP_VERTS: the faces' corners"},
        {CompilerLimit::Edges, "edges", 128000, "MAX_MAP_EDGES: the faces' edges"},
        {CompilerLimit::SurfaceEdges, "surface edges", 256000,
         "MAX_MAP_SURFEDGES: every face's edges, each face's own"},
        {CompilerLimit::Clipnodes, "clipnodes", 0, "Quake 1's only"},
        {CompilerLimit::Marksurfaces, "marksurfaces", 0, "Quake 1's only"},
        {CompilerLimit::Patches, "light patches", 65535,
         "MAX_PATCHES in the light stage: every drawn face cut into pieces of 256 units or less "
         "(rad's -subdiv 256); rad stops with \"Exceeded MAX_PATCHES\""},
        {CompilerLimit::LightData, "bytes of light data", 2097152,
         "the light stage's maxdata: 3 bytes for every lightmap sample, one per 16 units of every "
         "drawn face; rad stops only at its end"},
        kQuake2FacePoints,
        kQuake2ValueLength,
        kQuake2WadPathLength,
    }},
    1024,
    "",
};

// The block size grows with the map size. Blocks run from -4 to 3 at most, so blocks of 8192 span
// -32768 to 32768 just as the standard target's 1024 span -4096 to 4096. Changing the coordinate
// limit or the block size alone would put the outermost borders somewhere other than the world's
// edge.
const TargetLimits kQuake2Extended = {
    Target::Quake2Extended,
    Game::Quake2,
    "q2-extended",
    "Quake 2's extended BSP format (-qbsp: Q2RTX, the re-release)",
    {{
        {CompilerLimit::Brushes, "brushes", 1048576,
         "MAX_MAP_BRUSHES_QBSP: the bsp stage's limit with -qbsp"},
        {CompilerLimit::BrushSides, "brush sides", 4194304,
         "MAX_MAP_BRUSHSIDES_QBSP: the sides of all brushes, the bevels included"},
        {CompilerLimit::Planes, "planes", 1048576,
         "MAX_MAP_PLANES_QBSP: every distinct plane, stored together with its opposite"},
        {CompilerLimit::Entities, "entities", 131072,
         "MAX_MAP_ENTITIES_QBSP: the world and every point entity"},
        {CompilerLimit::Coordinates, "coordinates", 32768,
         "MAX_MAP_SIZE, the bsp stage's map size with -qbsp: a brush face beyond +-32768 is "
         "\"bounds out of range\""},
        {CompilerLimit::TextureName, "texture name length", 31,
         "texture names are kept in 32 bytes, the terminating zero included"},
        {CompilerLimit::Faces, "faces", 1048576, "MAX_MAP_FACES_QBSP: the drawn faces' pieces"},
        {CompilerLimit::LeafBrushes, "leaf brushes", 1048575,
         "MAX_MAP_LEAFBRUSHES_QBSP: every brush listed in every solid leaf it reaches"},
        {CompilerLimit::LeafFaces, "leaf faces", 1048576,
         "MAX_MAP_LEAFFACES_QBSP: every face listed in every leaf it bounds"},
        {CompilerLimit::Nodes, "nodes", 1048576, "MAX_MAP_NODES_QBSP: the tree's splits"},
        {CompilerLimit::Leafs, "leafs", 1048576,
         "MAX_MAP_LEAFS_QBSP: the tree's leafs, two more than its nodes"},
        {CompilerLimit::Vertices, "vertices", 4194304, "MAX_MAP_VERTS_QBSP: the faces' corners"},
        {CompilerLimit::Edges, "edges", 1048576, "MAX_MAP_EDGES_QBSP: the faces' edges"},
        {CompilerLimit::SurfaceEdges, "surface edges", 4194304,
         "MAX_MAP_SURFEDGES_QBSP: every face's edges, each face's own"},
        {CompilerLimit::Clipnodes, "clipnodes", 0, "Quake 1's only"},
        {CompilerLimit::Marksurfaces, "marksurfaces", 0, "Quake 1's only"},
        {CompilerLimit::Patches, "light patches", 4000000,
         "MAX_PATCHES_QBSP in the light stage: every drawn face cut into pieces of 256 units or "
         "less (rad's -subdiv 256)"},
        {CompilerLimit::LightData, "bytes of light data", 54525952,
         "MAX_MAP_LIGHTING_QBSP, the light stage's maxdata with -qbsp: 3 bytes for every "
         "lightmap sample"},
        kQuake2FacePoints,
        kQuake2ValueLength,
        kQuake2WadPathLength,
    }},
    8192,
    "-qbsp",
};

// Quake 1's compiler checks no brush, side, plane or entity count: the format's table of
// 4,096 brushes and 16,384 planes is looked at nowhere. What binds on terrain is the
// clipping hulls' clipnodes.
constexpr const char* kNotLimited = "not limited: the compiler checks no such count";

// Coordinates, faces and marksurfaces keep a cap although the compiler lets them pass:
// brokenLimits() looks only at the value, so this is what gets a level reported that would compile
// and then break in play.
const TargetLimits kQuake1 = {
    Target::Quake1,
    Game::Quake1,
    "q1",
    "Quake 1",
    {{
        {CompilerLimit::Brushes, "brushes", 0, kNotLimited},
        {CompilerLimit::BrushSides, "brush sides", 0, kNotLimited},
        {CompilerLimit::Planes, "planes", 0, kNotLimited},
        {CompilerLimit::Entities, "entities", 0, kNotLimited},
        {CompilerLimit::Coordinates, "coordinates", 4096,
         "the classic protocol sends coordinates as 16-bit fixed point with 3 fraction bits, "
         "-4096 to 4095.875; the compiler does not check it, the level breaks in play"},
        {CompilerLimit::TextureName, "texture name length", 15,
         "texture names are kept in 16 bytes in the WAD and the level, the terminating zero "
         "included"},
        {CompilerLimit::Faces, "faces", 65535,
         "version 29's nodes number their faces in 16 bits; the compiler does not check it, "
         "the level breaks in the engine"},
        {CompilerLimit::LeafBrushes, "leaf brushes", 0, "Quake 2's only"},
        {CompilerLimit::LeafFaces, "leaf faces", 0, "Quake 2's only: Quake 1's marksurfaces"},
        {CompilerLimit::Nodes, "nodes", 32767,
         "a version 29 node's children are 16-bit signed numbers: the compiler stops with "
         "\"Map exceeds BSP29 node/leaf limit\""},
        {CompilerLimit::Leafs, "leafs", 32767,
         "a version 29 node names a leaf as a negative 16-bit number: the compiler stops with "
         "\"Map exceeds BSP29 node/leaf limit\""},
        {CompilerLimit::Vertices, "vertices", 65535,
         "a version 29 edge's vertex numbers are 16-bit: the compiler stops with \"Too many "
         "vertices\""},
        {CompilerLimit::Edges, "edges", 0,
         "not limited: the edge list grows as needed; its vertex numbers bind (vertices)"},
        {CompilerLimit::SurfaceEdges, "surface edges", 0, kNotLimited},
        {CompilerLimit::Clipnodes, "clipnodes", 65520,
         "a version 29 clipnode's children are 16-bit, values above 0xfff0 are contents: the "
         "compiler stops with \"Clipnode count exceeds bsp 29 max\""},
        {CompilerLimit::Marksurfaces, "marksurfaces", 65535,
         "version 29's leafs list their faces in 16 bits; the compiler does not check it, the "
         "level breaks in the engine"},
        {CompilerLimit::Patches, "light patches", 0, "Quake 2's only"},
        {CompilerLimit::LightData, "bytes of light data", 0, kNotLimited},
        kQuake1FacePoints,
        kQuake1ValueLength,
        kQuake1WadPathLength,
    }},
    1024,
    "",
};

// Shares its last three entries with version 29, since the t-junction fix, the map reader and the
// message buffer belong to the compiler and not to the format. The 32-bit numbers lift the caps on
// faces, nodes, leafs, vertices, clipnodes and marksurfaces.
const TargetLimits kQuake1Bsp2 = {
    Target::Quake1Bsp2,
    Game::Quake1,
    "q1-bsp2",
    "Quake 1's BSP2 format (-bsp2, for the engines that load it)",
    {{
        {CompilerLimit::Brushes, "brushes", 0, kNotLimited},
        {CompilerLimit::BrushSides, "brush sides", 0, kNotLimited},
        {CompilerLimit::Planes, "planes", 0, kNotLimited},
        {CompilerLimit::Entities, "entities", 0, kNotLimited},
        {CompilerLimit::Coordinates, "coordinates", 32768,
         "the engines that load BSP2 speak protocols whose coordinates reach +-32768 (16.8 "
         "fixed point); the compiler's own bound is larger"},
        {CompilerLimit::TextureName, "texture name length", 15,
         "texture names are kept in 16 bytes in the WAD and the level, the terminating zero "
         "included"},
        {CompilerLimit::Faces, "faces", 0, "not limited: BSP2 numbers faces in 32 bits"},
        {CompilerLimit::LeafBrushes, "leaf brushes", 0, "Quake 2's only"},
        {CompilerLimit::LeafFaces, "leaf faces", 0, "Quake 2's only: Quake 1's marksurfaces"},
        {CompilerLimit::Nodes, "nodes", 0, "not limited: BSP2 numbers nodes in 32 bits"},
        {CompilerLimit::Leafs, "leafs", 0, "not limited: BSP2 numbers leafs in 32 bits"},
        {CompilerLimit::Vertices, "vertices", 0, "not limited: BSP2 numbers vertices in 32 bits"},
        {CompilerLimit::Edges, "edges", 0, "not limited: the edge list grows as needed"},
        {CompilerLimit::SurfaceEdges, "surface edges", 0, kNotLimited},
        {CompilerLimit::Clipnodes, "clipnodes", 0,
         "not limited: BSP2 numbers clipnodes in 32 bits"},
        {CompilerLimit::Marksurfaces, "marksurfaces", 0,
         "not limited: BSP2 numbers marksurfaces in 32 bits"},
        {CompilerLimit::Patches, "light patches", 0, "Quake 2's only"},
        {CompilerLimit::LightData, "bytes of light data", 0, kNotLimited},
        kQuake1FacePoints,
        kQuake1ValueLength,
        kQuake1WadPathLength,
    }},
    1024,
    "-bsp2",
};

}  // namespace

const std::array<Target, 4> kTargets = {Target::Quake2, Target::Quake2Extended, Target::Quake1,
                                        Target::Quake1Bsp2};

// The formats that need a compiler option, -qbsp and -bsp2, are never chosen by default.
Target defaultTarget(Game game) {
    return game == Game::Quake1 ? Target::Quake1 : Target::Quake2;
}

// The rows have to follow CompilerLimit from Faces on, because estimateTree() pairs row k with
// tree[k] and does not read the row's limit field. For 1,000 sides and 400 pieces the faces come
// to 0.45 * 1000 + 400 = 850 on one floor, and to 0.85 * 1000 + 2048 = 2,898 on slabs. The zero
// rows only hold the places of the two Quake 1 lumps.
const std::array<TreeEstimate, kTreeLimitCount> kTreeEstimates = {{
    {CompilerLimit::Faces, {0.45, 1, 0}, {0.85, 0, 2048}},
    {CompilerLimit::LeafBrushes, {1.40, 0, 2048}, {0.75, 0, 256}},
    {CompilerLimit::LeafFaces, {0.30, 1.5, 2048}, {0.90, 0, 4096}},
    {CompilerLimit::Nodes, {0.30, 0, 4096}, {1.25, 0, 256}},
    {CompilerLimit::Leafs, {0.30, 0, 4096}, {1.25, 0, 256}},
    {CompilerLimit::Vertices, {0.60, 1.5, 2048}, {0.95, 0, 4096}},
    {CompilerLimit::Edges, {1.30, 3, 2048}, {2.10, 0, 4096}},
    {CompilerLimit::SurfaceEdges, {2.75, 5, 2048}, {4.05, 0, 4096}},
    {CompilerLimit::Clipnodes, {0, 0, 0}, {0, 0, 0}},
    {CompilerLimit::Marksurfaces, {0, 0, 0}, {0, 0, 0}},
}};

namespace {

// The compiler cuts a face every 240 texels less a border of 16; textures are unscaled.
constexpr std::int64_t kSubdivideUnits = 224;

// Rounds up, with at least one piece: 224 units give 1, 225 give 2. An extent of 0 gives 1 as
// well, otherwise it would turn the product over both axes into 0.
std::int64_t piecesAlong(std::int64_t extent) {
    return std::max<std::int64_t>(1, (extent + kSubdivideUnits - 1) / kSubdivideUnits);
}

}  // namespace

// Measures the triangle's bounding box and not its area, so the empty half of the box counts too
// and the result leans high. A top that faces mostly up and spans 448 by 300 units gives 2 * 2 = 4
// pieces; its height does not matter, as Z is then the dominant axis.
std::int64_t subdivisionPieces(const MapVector& a, const MapVector& b, const MapVector& c) {
    const std::array<double, 3> n = planeNormal(a, b, c);
    const int dominant = static_cast<int>(dominantAxis(n[0], n[1], n[2]));
    const std::int64_t p[3][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}};
    std::int64_t pieces = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == dominant) continue;
        const std::int64_t low = std::min({p[0][axis], p[1][axis], p[2][axis]});
        const std::int64_t high = std::max({p[0][axis], p[1][axis], p[2][axis]});
        pieces *= piecesAlong(high - low);
    }
    return pieces;
}

// Expects brushSides as estimate() leaves it, and overwrites every entry of the tree. The pieces
// are the sum over the terrain's tops, which the caller adds up with subdivisionPieces().
void estimateTree(LimitsEstimate& estimate, std::int64_t pieces, bool onFloor) {
    const LimitCount& sides = estimate.brushSides;
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        // A MoreThan count is only a lower bound on the sides, so no estimate can be built on it.
        // The 0 stored here never counts as a breach, because a cap that applies is above 0.
        if (sides.known != LimitCount::Known::Counted) {
            estimate.tree[k] = {LimitCount::Known::NotCounted, 0};
            continue;
        }
        const TreeEstimator& e = onFloor ? kTreeEstimates[k].onFloor : kTreeEstimates[k].onSlabs;
        const double value =
            e.perSide * double(sides.value) + e.perPiece * double(pieces) + double(e.constant);
        // Rounded up, so that a fraction never brings the estimate below what the formula gives.
        estimate.tree[k] = {LimitCount::Known::Estimated,
                            static_cast<std::int64_t>(std::ceil(value))};
    }
}

// The tables live as long as the program, which matters because the counter and Breaches keep the
// reference. Without a default label a compiler can warn about a target that has no case; the
// return after the switch covers every value that is left.
const TargetLimits& targetLimits(Target target) {
    switch (target) {
        case Target::Quake2:
            break;
        case Target::Quake2Extended:
            return kQuake2Extended;
        case Target::Quake1:
            return kQuake1;
        case Target::Quake1Bsp2:
            return kQuake1Bsp2;
    }
    return kQuake2;
}

namespace {

using compiler::Plane;

// The bsp stage cuts the world into blocks in X and Y, at most from -4 to 3, and adds
// planes at their borders and at the top and bottom of its box.
struct BlockRange {
    // Block numbers, both inclusive: block b reaches from b * blockSize to (b + 1) * blockSize.
    std::int32_t low, high;
};

// Starts from a range wider than allowed, narrows it to the blocks the faces reach, then clamps
// it. With blocks of 1024, faces from -100 to 1500 give floor(-0.1) = -1 and floor(1.46) = 1, so
// blocks -1 to 1. A face that ends exactly on 1024 still takes in block 1, since floor(1024 /
// 1024) is 1.
BlockRange blockRange(float mins, float maxs, std::int32_t blockSize) {
    BlockRange range{-8, 7};
    if (static_cast<float>(range.high * blockSize) > maxs) {
        range.high = static_cast<std::int32_t>(std::floor(maxs / float(blockSize)));
    }
    if (static_cast<float>((range.low + 1) * blockSize) < mins) {
        range.low = static_cast<std::int32_t>(std::floor(mins / float(blockSize)));
    }
    return {std::max(range.low, -4), std::min(range.high, 3)};
}

}  // namespace

// The counts are exact, so that past 2% the count is clearly beyond its limit.
std::int64_t CompilerLimitsCounter::stopAt(CompilerLimit limit) const {
    // The division is in whole numbers: a limit of 65,536 gives 65,536 + 1,310 = 66,846. Counts
    // between the two are still carried on, so a map slightly over gets its true number reported.
    // The brush limit does not use this margin.
    return limitOf(limit) + limitOf(limit) / 50;
}

// The world's half size, where the compiler's tree and bounds checks end.
float CompilerLimitsCounter::mapSize() const {
    return static_cast<float>(limitOf(CompilerLimit::Coordinates));
}

// brushTotal only decides early whether to stop and how large the plane table is made. The
// reported brush count comes from the calls to addBrush() and addBrushes(), so the map's brushes
// still have to be passed in. The default of -1 never stops the counter. limitOf() gives the bare
// value without asking applies(), so the target needs a brush limit above 0; with 0 the first
// brush would stop the counting.
CompilerLimitsCounter::CompilerLimitsCounter(const TargetLimits& target, std::int64_t brushTotal)
    : target_(target), brushTotal_(brushTotal) {
    if (brushTotal > limitOf(CompilerLimit::Brushes)) stop();
}

// Defined here because the header only declares PlaneTable and BrushSides, and a unique_ptr needs
// the complete type to delete its object.
CompilerLimitsCounter::~CompilerLimitsCounter() = default;

// The brush is counted before the check for a stopped counter, so the brush count stays exact
// after counting has stopped while the sides and planes stay where they were.
void CompilerLimitsCounter::addBrush(const PlaneLine* lines, std::size_t count) {
    ++counts_.brushes;
    if (stopped_) return;
    if (counts_.brushes > limitOf(CompilerLimit::Brushes)) {
        stop();
        return;
    }
    deriveSides(lines, count);
    // The table is certain to exist here, as deriveSides() makes it on its first call. A full
    // table has to stop the counting too, since the next brush could need planes it has no room
    // for.
    if (planes_->full() || counts_.brushSides.value > stopAt(CompilerLimit::BrushSides)) stop();
}

// Meant for the brushes left over once wantsLines() is false. Below the brush limit it does not
// stop the counter, so calling it earlier would leave sides marked as Counted that lack these
// brushes.
void CompilerLimitsCounter::addBrushes(std::int64_t count) {
    if (count <= 0) return;
    counts_.brushes += count;
    if (counts_.brushes > limitOf(CompilerLimit::Brushes)) stop();
}

// Only the length is kept, so the view need not outlive the call. Names are taken in even after
// counting has stopped.
void CompilerLimitsCounter::addTextureName(std::string_view name) {
    counts_.longestTextureName = std::max(counts_.longestTextureName, name.size());
}

// The first point sets both ends. Starting from the zeros in LimitsEstimate would pull the origin
// into the bounds: a map from 500 to 900 would seem to begin at 0.
void CompilerLimitsCounter::addPoint(const MapVector& point) {
    if (!counts_.anyPoint) {
        counts_.lowest = counts_.highest = point;
        counts_.anyPoint = true;
        return;
    }
    MapVector& low = counts_.lowest;
    MapVector& high = counts_.highest;
    low = {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
    high = {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
}

// Turns the lines into floats, lets BrushSides derive the brush's sides and enter their planes in
// the shared table, then adds the findings to the running counts. Because the table is shared,
// what a brush adds depends on the brushes before it.
void CompilerLimitsCounter::deriveSides(const PlaneLine* lines, std::size_t count) {
    // A member and not a local, so that its storage is reused from one brush to the next.
    linePoints_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            const MapVector& p = lines[i].points[k];
            // A float holds every whole number up to 16,777,216 exactly, far beyond the largest
            // map size here.
            linePoints_[i][k] = {static_cast<float>(p.x), static_cast<float>(p.y),
                                 static_cast<float>(p.z)};
        }
    }
    if (!planes_) {
        // Made on the first brush: a counter that is told of too many brushes never needs it.
        // No more planes than a level of the brushes announced can make: each of a brush's
        // sides (its bevels included, never 32) brings at most one plane and its opposite,
        // and the blocks a few more.
        std::int64_t room = stopAt(CompilerLimit::Planes) + 2;
        // For 100 brushes announced this asks for 6,656 planes instead of the standard target's
        // 66,848. A total below the number of brushes really added could fill the table too early
        // and stop the counting, so pass -1 when it is not certain.
        if (brushTotal_ >= 0) room = std::min(room, 64 * brushTotal_ + 256);
        planes_ = std::make_unique<compiler::PlaneTable>(static_cast<std::int32_t>(room));
        // planes_ is declared before sides_ in the class, so sides_, which is handed the table, is
        // destroyed first. Keep that order.
        sides_ = std::make_unique<compiler::BrushSides>(*planes_, mapSize());
    }
    const compiler::BrushFindings found = sides_->derive(linePoints_.data(), count);
    counts_.brushSides.value += found.sides;
    // A plane facing down an axis has the negated coordinate as its distance: a brush from 16 to
    // 64 in X is stored as -16 and 64. sidesAddedOnWriting() relies on this order of the six.
    written_.push_back({{-found.mins[0], found.maxs[0], -found.mins[1], found.maxs[1],
                         -found.mins[2], found.maxs[2]},
                        found.axialPlanes});
    BrushProblems& problems = counts_.problems;
    problems.planesWithoutNormal += found.planeWithoutNormal;
    problems.repeatedPlanes += found.repeatedPlane;
    problems.withoutVisibleSides += found.noVisibleSides;
    problems.outOfBounds += found.outOfBounds;
    const bool complained = found.planeWithoutNormal || found.repeatedPlane ||
                            found.noVisibleSides || found.outOfBounds;
    // A brush can add to several of the counts above but adds at most one here. The points are
    // looked through only for a brush that had a complaint.
    problems.misshapen += complained && insideWorld(lines, count);
    // The compiler leaves brushes without faces out of the world's bounds.
    if (found.mins[0] > mapSize()) return;
    // The first brush with faces sets the bounds. Widening them from their initial zeros would put
    // block borders around the origin even for a map far from it.
    for (int k = 0; k < 3; ++k) {
        faceMins_[k] = anyFaces_ ? std::min(faceMins_[k], found.mins[k]) : found.mins[k];
        faceMaxs_[k] = anyFaces_ ? std::max(faceMaxs_[k], found.maxs[k]) : found.maxs[k];
    }
    anyFaces_ = true;
}

// Looks at the points that define the planes, not at the brush's corners. A point exactly on the
// edge, 4096 on the standard target, counts as outside, which agrees with the coordinate check in
// brokenLimits().
bool CompilerLimitsCounter::insideWorld(const PlaneLine* lines, std::size_t count) const {
    const std::int64_t world = limitOf(CompilerLimit::Coordinates);
    for (std::size_t i = 0; i < count; ++i) {
        for (const MapVector& p : lines[i].points) {
            for (const std::int64_t c : {p.x, p.y, p.z}) {
                if (c <= -world || c >= world) return false;
            }
        }
    }
    return true;
}

// The block borders in X and Y, and the top and bottom of the box the tree is built in.
void CompilerLimitsCounter::addBlockPlanes(compiler::PlaneTable& table) const {
    // Without a face the bounds are still their initial zeros and would give borders for a world
    // that is not there.
    if (!anyFaces_) return;
    for (int axis = 0; axis < 2; ++axis) {
        const std::int32_t size = target_.blockSize;
        const BlockRange blocks = blockRange(faceMins_[axis], faceMaxs_[axis], size);
        // One border more than there are blocks, to close the last one: blocks -1 to 1 of 1024
        // units have borders at -1024, 0, 1024 and 2048. A border that a brush side already lies
        // on is found again and adds nothing.
        for (std::int32_t b = blocks.low; b <= blocks.high + 1; ++b) {
            Plane border{{0, 0, 0}, static_cast<float>(b * size)};
            border.normal[axis] = 1;
            table.findOrAdd(border);
        }
    }
    // Both distances are positive: the bottom at z = -4096 faces down, and -1 * -4096 is 4096.
    table.findOrAdd({{0, 0, 1}, mapSize()});
    table.findOrAdd({{0, 0, -1}, mapSize()});
}

// Writing a brush out, the compiler looks up the axis-aligned planes at its bounds once
// more; where the lookup now gives a plane the brush does not have, near one it has,
// that plane becomes another side.
std::int64_t CompilerLimitsCounter::sidesAddedOnWriting(compiler::PlaneTable& table) const {
    std::int64_t added = 0;
    for (const WrittenBounds& brush : written_) {
        for (std::size_t k = 0; k < 6; ++k) {
            Plane plane{{0, 0, 0}, brush.dists[k]};
            // k runs through -X +X -Y +Y -Z +Z, so k / 2 is the axis and an even k faces down it:
            // k = 3 is +Y. This has to match the order in which deriveSides() stores the
            // distances.
            plane.normal[k / 2] = k % 2 == 0 ? -1.0f : 1.0f;
            const std::int32_t number = table.findOrAdd(plane);
            const auto& own = brush.planes;
            // Adds 1 when the plane found is none of the brush's own six axial planes. The lookup
            // can also add a plane to the table, which is why estimate() reads the table's size
            // only afterwards.
            added += std::find(own.begin(), own.end(), number) == own.end();
        }
    }
    return added;
}

// The compiler stops at the first limit it passes, so the other counts go no further.
void CompilerLimitsCounter::stop() {
    // planes_ and the counts so far are kept, because estimate() still reports them. The written
    // bounds can go, since a stopped counter returns from estimate() before it would use them.
    // Calling this again changes nothing.
    stopped_ = true;
    written_ = {};
    linePoints_ = {};
}

namespace {

using Known = LimitCount::Known;

}  // namespace

// Sorts a count into one of three results. With a limit of 65,536 sides, 70,000 becomes MoreThan
// 65,536; 12,000 on a stopped counter becomes MoreThan 12,000, as the rest was never looked at;
// 66,000 on a counter that ran to the end stays Counted, over the limit but exact.
LimitCount CompilerLimitsCounter::finalCount(CompilerLimit limit, std::int64_t value,
                                             bool stopped) const {
    if (value > stopAt(limit)) return {Known::MoreThan, limitOf(limit)};
    return {stopped ? Known::MoreThan : Known::Counted, value};
}

// Changes nothing in the counter, so it can be asked in between and given more brushes afterwards.
// The brush count, bounds, name length and problems are copied as they are; only sides and planes
// need finishing.
LimitsEstimate CompilerLimitsCounter::estimate() const {
    LimitsEstimate result = counts_;
    // Either number can be the larger: the announced total before all brushes are in, or the
    // counted one when no total was given.
    const std::int64_t brushes = std::max(counts_.brushes, brushTotal_);
    if (brushes > limitOf(CompilerLimit::Brushes) && counts_.brushSides.value == 0) {
        // Not a brush was derived: all that is known is six sides or more per brush.
        const bool sidesPast = 6 * brushes > limitOf(CompilerLimit::BrushSides);
        // 10,923 brushes have at least 65,538 sides and so break the standard limit of 65,536 for
        // certain. 9,000 brushes have at least 54,000, which proves nothing, so the sides are left
        // as NotCounted.
        result.brushSides = sidesPast
                                ? LimitCount{Known::MoreThan, limitOf(CompilerLimit::BrushSides)}
                                : LimitCount{Known::NotCounted, 0};
        result.planes = {Known::NotCounted, 0};
        return result;
    }
    // Block planes and sides added on writing are left out here: the brushes were not all derived,
    // so the counts are lower bounds anyway.
    if (stopped_) {
        result.brushSides = finalCount(CompilerLimit::BrushSides, counts_.brushSides.value, true);
        result.planes = finalCount(CompilerLimit::Planes, planes_ ? planes_->size() : 0, true);
        return result;
    }
    // No brush's lines were given, so sides and planes stay at a counted 0.
    if (!planes_) return result;
    // Works on a copy, because the block planes depend on the final bounds. Put into the counter's
    // own table they would stay there and distort later brushes and later estimates.
    compiler::PlaneTable table = *planes_;
    // The borders go in before the bounds are looked up again, because those lookups can then land
    // on a border plane.
    addBlockPlanes(table);
    const std::int64_t sides = counts_.brushSides.value + sidesAddedOnWriting(table);
    result.brushSides = finalCount(CompilerLimit::BrushSides, sides, false);
    result.planes = finalCount(CompilerLimit::Planes, table.size(), false);
    return result;
}

namespace {

// Keeps the sign, so that a message can name the real coordinate: bounds from -5000 to 3000 give
// -5000. At equal distance the one from the lowest corner wins, since only a greater distance
// replaces it.
std::int64_t furthestOut(const LimitsEstimate& e) {
    std::int64_t furthest = 0;
    for (const std::int64_t c :
         {e.lowest.x, e.lowest.y, e.lowest.z, e.highest.x, e.highest.y, e.highest.z}) {
        if (std::abs(c) > std::abs(furthest)) furthest = c;
    }
    return furthest;
}

// Collects the limits of one target an estimate breaks.
class Breaches {
  public:
    explicit Breaches(const TargetLimits& target) : target_(target) {}

    // Reaching the limit is allowed, passing it is not: 65,536 counted sides fit a cap of 65,536,
    // while MoreThan 65,536 breaks it. A MoreThan below the cap is not reported, so on a stopped
    // count the lack of a breach does not show that the limit is kept.
    void check(CompilerLimit limit, const LimitCount& c) {
        if (!target_[limit].applies()) return;
        const std::int64_t cap = target_[limit].value;
        const bool moreThan = c.known == Known::MoreThan;
        if (c.value > cap || (moreThan && c.value >= cap)) {
            found.push_back({limit, c.value, moreThan, cap, c.known == Known::Estimated});
        }
    }

    // Coordinates must stay strictly inside; a name's length at most the limit.
    void checkMagnitude(CompilerLimit limit, std::int64_t value, bool inclusive) {
        if (!target_[limit].applies()) return;
        const std::int64_t cap = target_[limit].value;
        // With a limit of 4096 both 4096 and -4096 are breaches and 4095 is not. A name of 31
        // characters passes a limit of 31, and one of 32 does not.
        if (inclusive ? std::abs(value) >= cap : value > cap) {
            found.push_back({limit, value, false, cap});
        }
    }

    std::vector<LimitBreach> found;

  private:
    const TargetLimits& target_;
};

}  // namespace

// Checks whatever the estimate holds, so the parts nobody filled in pass: their value is 0, and a
// limit that applies is above 0. The lengths of key values and WAD paths are not part of the
// estimate and are not looked at here.
std::vector<LimitBreach> brokenLimits(const LimitsEstimate& estimate, const TargetLimits& target) {
    Breaches breaches(target);
    breaches.check(CompilerLimit::Brushes, {Known::Counted, estimate.brushes});
    breaches.check(CompilerLimit::BrushSides, estimate.brushSides);
    breaches.check(CompilerLimit::Planes, estimate.planes);
    breaches.check(CompilerLimit::Entities, {Known::Counted, estimate.entities});
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        // Relies on the enum running without a gap from Faces to the entry before Patches: k = 3
        // is Nodes.
        breaches.check(CompilerLimit(kFirstTreeLimit + k), estimate.tree[k]);
    }
    breaches.check(CompilerLimit::Patches, estimate.patches);
    breaches.check(CompilerLimit::LightData, estimate.lightData);
    breaches.check(CompilerLimit::FacePoints, estimate.facePoints);
    // Without any point the bounds are only their initial zeros and say nothing about the map.
    if (estimate.anyPoint) {
        breaches.checkMagnitude(CompilerLimit::Coordinates, furthestOut(estimate), true);
    }
    breaches.checkMagnitude(CompilerLimit::TextureName,
                            static_cast<std::int64_t>(estimate.longestTextureName), false);
    return breaches.found;
}

}  // namespace morvane
