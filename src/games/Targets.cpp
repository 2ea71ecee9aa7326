/*
 * Keeps one constant profile for each of four targets, two a game, and hands them out by
 * reference. Each profile joins a table of compiler limits to the stages to run and to the next
 * larger target, if there is one. A limit of 0 comes with a note that says why nothing binds
 * there, so a reader of the table must not take 0 as a bound. Entries that both targets of a game
 * share are defined once, ahead of the profiles that copy them. keyValueProblem(), wadProblem()
 * and composeLevel() read single entries through the profile's index operator.
 */
#include "games/TargetProfile.h"

namespace morvane {

namespace {

// The same compiler's limits for both of its targets.
constexpr CompilerLimitEntry kQuake2FacePoints = {
    CompilerLimit::FacePoints, "points on one face", 0,
    "not limited: its t-junction fix holds 512 corners a face (MAX_SUPERVERTS) as Quake "
    "1's does, but the bsp stage cuts every face at its blocks' borders, so none comes "
    "near"};
// keyValueProblem() compares with this directly, without asking whether the limit applies, so it
// must stay a real length: 511 characters pass, 512 are refused, and a 0 here would refuse every
// value that is not empty.
constexpr CompilerLimitEntry kQuake2ValueLength = {
    CompilerLimit::ValueLength, "characters in a key's value", 511,
    "the map reader's tokens (scriplib's GetToken) hold 511 characters: \"Token too "
    "large\""};
// The 0 is no bound: wadProblem() asks applies() before it compares. A Quake 2 value still has to
// pass the 511 characters above as a whole.
constexpr CompilerLimitEntry kQuake2WadPathLength = {
    CompilerLimit::WadPathLength, "characters in a WAD's path", 0, "Quake 1's only"};
// Both Quake 1 targets share this, so moving to BSP2 does not cure a face with too many points.
// With pieces 224 units apart, an edge of 8,192 units can take 36 corners from one row of
// neighbours, which is how a large undivided face gathers them.
constexpr CompilerLimitEntry kQuake1FacePoints = {
    CompilerLimit::FacePoints, "points on one face", 512,
    "MAX_SUPERFACE_POINTS in the t-junction fix (FixFaceEdges): a face it does not "
    "subdivide (sky, and the backs of detail brushes) takes a corner wherever a "
    "neighbouring face's pieces, 224 units apart, meet its edges; past 512 it stops with "
    "\"tjunc fixups generated too many edges\""};
// The smaller of the reader's two bounds is the one that counts: a value of 1,023 characters still
// fits a token but no longer an entity's value, so keyValueProblem() accepts 1,022 and refuses
// 1,023.
constexpr CompilerLimitEntry kQuake1ValueLength = {
    CompilerLimit::ValueLength, "characters in a key's value", 1022,
    "the map reader's tokens hold 1,023 characters (ParseToken) and an entity's value "
    "1,022 (ParseEpair): \"Entity key or value too long\""};
// This bounds one path, while the limit above bounds the whole list. Two paths of 478 characters
// and their semicolon make 957 and pass both; three make 1,436 and fail as a value before any path
// is measured. A single path of 479 passes as a value and is refused by wadProblem().
constexpr CompilerLimitEntry kQuake1WadPathLength = {
    CompilerLimit::WadPathLength, "characters in a WAD's path", 478,
    "the compiler formats its messages in 512 bytes (Message): \"Opened WAD: PATH\" and "
    "\"PATH isn't a wadfile\" overrun them past 478 characters of one path of the "
    "world's \"wad\" list (its paths are split at semicolons), and it crashes"};

// Limits here count what the compiler stores, not what the map's text lists: bevels add to the
// brush sides, and a brush counts again in each solid leaf it reaches. An edge shared by two faces
// is one edge but two surface edges, which fits 256,000 being twice 128,000. The light data's
// 2,097,152 bytes hold 699,050 samples of 3 bytes. All three stages run the same program and
// differ by their switch; they must stay in this order, since a later stage works on the level the
// one before it left.
const TargetProfile kQuake2 = {
    Target::Quake2,
    Game::Quake2,
    "q2",
    "Quake 2",
    "Quake 2",
    "the standard format",
    "every engine",
    {{{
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
     1024},
    {{"bsp", "q2tool", "-bsp"}, {"vis", "q2tool", "-vis"}, {"light", "q2tool", "-rad"}},
    Target::Quake2Extended,
};

// The format raises the limits unevenly, so the one that binds can change with it: brushes grow
// 128 times, faces 16 times, light data 26 times, and edges only about 8 times, from 128,000 to
// 1,048,576. Texture names stay at 31 characters and key values at 511, so choosing this target
// helps with neither. Only the bsp stage is given -qbsp; vis and light run with the same arguments
// as for the standard format. Nothing larger follows, hence the empty last field.
const TargetProfile kQuake2Extended = {
    Target::Quake2Extended,
    Game::Quake2,
    "q2-extended",
    "Quake 2's extended BSP format (-qbsp: Q2RTX, the re-release)",
    "Quake 2 extended (Q2RTX, re-release)",
    "the extended format",
    "the engines that load the extended format",
    {{{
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
     8192},
    {{"bsp", "q2tool", "-qbsp -bsp"}, {"vis", "q2tool", "-vis"}, {"light", "q2tool", "-rad"}},
    std::nullopt,
};

// Quake 1's compiler checks no brush, side, plane or entity count: the format's table of
// 4,096 brushes and 16,384 planes is looked at nowhere. What binds on terrain is the
// clipping hulls' clipnodes.
constexpr const char* kNotLimited = "not limited: the compiler checks no such count";

// The limits that are not 0 fall into two kinds. The compiler itself stops at too many nodes,
// leafs, vertices or clipnodes; it lets coordinates, faces and marksurfaces past their bounds, and
// the damage shows only in play, so these entries matter even when a compile succeeds. The numbers
// follow from the field widths: 32,767 is the largest signed 16-bit number, 32,767 eighths of a
// unit are 4,095.875, and 0xfff0 is 65,520, which leaves clipnodes the numbers 0 to 65,519. Each
// stage is a program of its own, unlike Quake 2's.
const TargetProfile kQuake1 = {
    Target::Quake1,
    Game::Quake1,
    "q1",
    "Quake 1",
    "Quake 1",
    "version 29",
    "every engine",
    {{{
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
     1024},
    {{"bsp", "qbsp", ""}, {"vis", "vis", ""}, {"light", "light", ""}},
    Target::Quake1Bsp2,
};

// Wider numbers lift the bounds on faces, nodes, leafs, vertices, clipnodes and marksurfaces. What
// still binds is the coordinates, now 32,768, the 15 characters of a texture name and the three
// shared Quake 1 entries, none of which come from the width of those numbers. As with -qbsp, only
// the bsp stage is told of the format.
const TargetProfile kQuake1Bsp2 = {
    Target::Quake1Bsp2,
    Game::Quake1,
    "q1-bsp2",
    "Quake 1's BSP2 format (-bsp2, for the engines that load it)",
    "Quake 1 BSP2 format",
    "the BSP2 format",
    "the engines that load BSP2",
    {{{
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
     1024},
    {{"bsp", "qbsp", "-bsp2"}, {"vis", "vis", ""}, {"light", "light", ""}},
    std::nullopt,
};

}  // namespace

// The reference stays valid for the rest of the program, so callers may keep it. The profiles hold
// vectors and are built while the program starts; a static initializer in another source file must
// not call this, as it may run before them.
const TargetProfile& targetProfile(Target target) {
    switch (target) {
        // Leaves the switch for the return below it, which also answers a value outside the
        // enumeration. Without a default label, a compiler can warn when a new target has no case.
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

// Each game's standard format stands ahead of its larger one. A new target needs an entry here, a
// case above and the array's size raised in the header: raising the size alone would leave a last
// element of value 0, and an entry too many does not compile. The header's extern declaration is
// what lets other files see this constant.
const std::array<Target, 4> kTargets = {Target::Quake2, Target::Quake2Extended, Target::Quake1,
                                        Target::Quake1Bsp2};

}  // namespace morvane
