/*
 * Builds small Quake 1 and Quake 2 level files in memory, byte by byte, and checks what
 * readCompiledLevel counts in them or which problem it reports. The put helpers append
 * little-endian fields, squares supplies geometry shared by both games' builders, and file joins
 * the finished lumps behind a header and an offset table. The counting tests read such a level as
 * built, while the failure tests first damage one through setLump, poke32 or a plain byte edit.
 * Those edits address fields by byte position, so a change to a record's layout or to the order of
 * the lumps must be carried into them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "compiler/CompiledLevel.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first: 0x00020004 is appended as 04 00 02 00, which is why a single 32-bit poke can set
// two neighbouring 16-bit fields.
void put32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}
// Keeps just the low 16 bits; anything higher is dropped without notice, so values must stay below
// 65536.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}
void putFloat(Bytes& out, float value) {
    std::uint32_t u;
    // Copies the bit pattern rather than converting the number, so 1.0f is stored as 0x3f800000
    // and not as 1.
    std::memcpy(&u, &value, sizeof u);
    put32(out, u);
}
// The extended formats widen these fields from 16 to 32 bits, so one flag picks the layout for a
// whole level.
void putIndex(Bytes& out, std::uint32_t value, bool wide) {
    wide ? put32(out, value) : put16(out, value);
}

// A compiled file: its header (an ident, a version or both) and its lumps laid out after
// it in order.
Bytes file(const Bytes& start, const std::vector<Bytes>& lumps) {
    Bytes out = start;
    // Offsets count from the file's start, so the first lump begins after the header and 8 bytes
    // of table per lump: with a Quake 2 header of 8 bytes and 19 lumps, at 8 + 152 = 160.
    std::size_t offset = start.size() + 8 * lumps.size();
    for (const Bytes& lump : lumps) {
        put32(out, std::uint32_t(offset));
        put32(out, std::uint32_t(lump.size()));
        offset += lump.size();
    }
    // Must follow the same order as the table loop, with no padding between lumps, or the offsets
    // already written would point elsewhere.
    for (const Bytes& lump : lumps) out.insert(out.end(), lump.begin(), lump.end());
    return out;
}

// The lump at `index` of a file `file` made, as its header gives it.
std::pair<std::uint32_t, std::uint32_t> lumpOf(const Bytes& bytes, std::size_t header,
                                               std::size_t index) {
    std::uint32_t offset, length;
    std::memcpy(&offset, &bytes[header + 8 * index], 4);
    std::memcpy(&length, &bytes[header + 8 * index + 4], 4);
    return {offset, length};
}
void setLump(Bytes& bytes, std::size_t header, std::size_t index, std::uint32_t offset,
             std::uint32_t length) {
    Bytes field;
    put32(field, offset);
    put32(field, length);
    // Only the table entry changes and no lump data moves, so a test can make a lump claim a range
    // the file doesn't have.
    std::memcpy(&bytes[header + 8 * index], field.data(), 8);
}

// A face as both games store it: plane, side, first surface edge, edges, texinfo, four
// light styles and the light's offset.
void putFace(Bytes& out, std::uint32_t firstEdge, std::uint32_t edges, std::uint32_t texinfo,
             bool wide) {
    // The narrow record takes 20 bytes: first edge at 4, edge count at 8, texinfo at 10. The wide
    // one takes 28, with those fields at 8, 12 and 16. The pokes into the faces lump depend on
    // these positions.
    putIndex(out, 0, wide);
    putIndex(out, 0, wide);
    put32(out, firstEdge);
    putIndex(out, edges, wide);
    putIndex(out, texinfo, wide);
    put32(out, 0);
    put32(out, 0xffffffffu);
}

// Three lumps filled together because their numbers refer to each other: surface edges name edges,
// and edges name vertices.
struct Geometry {
    Bytes vertices, edges, surfaceEdges;
};

// Two squares on the floor, each its four vertices, edges and surface edges: one of
// 512 x 512 at the origin, one of 257 x 100 beside it (as wide as a patch may be), its edges used
// backwards.
Geometry squares(bool wide) {
    Geometry g;
    const float corners[2][4][2] = {{{0, 0}, {512, 0}, {512, 512}, {0, 512}},
                                    {{600, 0}, {600, 100}, {857, 100}, {857, 0}}};
    // A surface edge's sign tells which way its edge is walked, and zero has no sign, so real
    // edges start at 1. With this unused one the lump holds 9 edges for 8 sides.
    putIndex(g.edges, 0, wide);  // edge 0 is never used
    putIndex(g.edges, 0, wide);
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 4; ++i) {
            putFloat(g.vertices, corners[s][i][0]);
            putFloat(g.vertices, corners[s][i][1]);
            putFloat(g.vertices, 0);
            const std::uint32_t v = std::uint32_t(4 * s + i),
                                next = std::uint32_t(4 * s + (i + 1) % 4);
            // The second square's edges run from the next corner back.
            putIndex(g.edges, s == 0 ? v : next, wide);
            putIndex(g.edges, s == 0 ? next : v, wide);
            const std::int32_t edge = 1 + 4 * s + i;
            // A negative number walks the edge from its second vertex to its first. For the second
            // square's first side, edge 5 is stored as 5 to 4 and used as -5, which gives 4 to 5
            // again; a reader ignoring the sign would get wrong corners.
            put32(g.surfaceEdges, std::uint32_t(s == 0 ? edge : -edge));
        }
    }
    return g;
}

// A texinfo: s along X from `sOffset`, t along -Y, and the surface's flags.
void putQuake2Texinfo(Bytes& out, float sOffset, std::uint32_t flags, float scale = 1) {
    // s is scale * x + sOffset and t is -scale * y. The s scale sits at byte 0 of the record and
    // the t scale at byte 20, where tests overwrite them.
    for (float f : {scale, 0.0f, 0.0f, sOffset, 0.0f, -scale, 0.0f, 0.0f}) putFloat(out, f);
    put32(out, flags);
    put32(out, 0);
    for (int i = 0; i < 32; ++i) out.push_back(0);
    put32(out, 0xffffffffu);
}

// Zero-filled records serve for lumps where only the number of records matters to these tests.
Bytes records(std::size_t count, std::size_t size) {
    return Bytes(count * size, 0);
}

// A Quake 2 level: the big square lit with its texture 8 units along, the small one sky,
// both in the world's model.
Bytes quake2Level(bool extended) {
    const Geometry g = squares(extended);
    Bytes texinfo, faces, models;
    putQuake2Texinfo(texinfo, 8, 0);
    putQuake2Texinfo(texinfo, 0, 0x4);
    putFace(faces, 0, 4, 0, extended);
    putFace(faces, 4, 4, 1, extended);
    // Forty bytes come before the face range, which puts the first face at byte 40 and the face
    // count at 44.
    for (int i = 0; i < 10; ++i) put32(models, 0);
    put32(models, 0);  // first face
    put32(models, 2);  // faces
    // Record sizes depend on the format, so a reader using the wrong one is caught: 5 extended
    // leaves are 260 bytes, not a whole number of 28-byte ones, and 11 wide indices would count as
    // 22 narrow ones.
    const std::size_t node = extended ? 44 : 28, leaf = extended ? 52 : 28,
                      index = extended ? 4 : 2, side = extended ? 8 : 4;
    return file(
        {'Q', 'B', 'S', 'P', 38, 0, 0, 0},
        {Bytes(10, ' '), records(6, 20), g.vertices, Bytes(), records(3, node), texinfo, faces,
         Bytes(), records(5, leaf), records(7, index), records(11, index), g.edges, g.surfaceEdges,
         models, records(13, 12), records(17, side), Bytes(), records(1, 8), Bytes()});
}

Bytes quake2Standard() {
    Bytes bytes = quake2Level(false);
    // quake2Level writes the extended ident whatever its flag, so the narrow layout needs its
    // first letter changed to be read as a standard level.
    bytes[0] = 'I';
    return bytes;
}

// A Quake 1 level of the same squares.
Bytes quake1Level(bool bsp2) {
    const Geometry g = squares(bsp2);
    Bytes texinfo, faces;
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < 10; ++i) put32(texinfo, 0);
    }
    putFace(faces, 0, 4, 0, bsp2);
    putFace(faces, 4, 4, 1, bsp2);
    const Bytes start = bsp2 ? Bytes{'B', 'S', 'P', '2'} : Bytes{29, 0, 0, 0};
    // BSP2 widens these records too; both variants hold the same numbers of records, so the test
    // can expect equal counts from them.
    const std::size_t node = bsp2 ? 44 : 24, clipnode = bsp2 ? 12 : 8, leaf = bsp2 ? 44 : 28,
                      mark = bsp2 ? 4 : 2;
    return file(start,
                {Bytes(5, ' '), records(3, 20), Bytes(16, 0), g.vertices, Bytes(), records(2, node),
                 texinfo, faces, Bytes(), records(9, clipnode), records(4, leaf), records(6, mark),
                 g.edges, g.surfaceEdges, records(1, 64)});
}

TEST(CompiledLevel, Quake2CountsItsLumpsAndWhatRadMakesOfItsFaces) {
    for (const bool extended : {false, true}) {
        const CompiledLevelRead read =
            readCompiledLevel(extended ? quake2Level(true) : quake2Standard());
        // Stops here on failure, since the next line dereferences the level; the message shows why
        // the read failed.
        ASSERT_TRUE(read.level) << read.problem;
        const CompiledLevel& level = *read.level;
        EXPECT_EQ(level.format, extended ? BspFormat::Quake2Extended : BspFormat::Quake2);
        EXPECT_EQ(level.brushes, 13);
        EXPECT_EQ(level.brushSides, 17);
        EXPECT_EQ(level.planes, 6);
        // The record counts in the builder mostly differ, so two lumps taken for each other show
        // up here. The last two entries stay 0 for Quake 2; the Quake 1 test fills them with its
        // clipnodes and mark surfaces.
        const std::array<std::int64_t, kTreeLimitCount> tree{2, 11, 7, 3, 5, 8, 9, 8, 0, 0};
        EXPECT_EQ(level.tree, tree);
        // The big square halves to four patches of 256 x 256, the sky square, 257 wide, is one.
        EXPECT_EQ(level.patches, 4 + 1);
        // s runs 8..520 (34 samples: 0 to 33 steps of 16), t 33; the sky has no lightmap.
        EXPECT_EQ(level.lightBytes, 34 * 33 * 3);
    }
}

TEST(CompiledLevel, Quake1CountsItsLumps) {
    for (const bool bsp2 : {false, true}) {
        const CompiledLevelRead read = readCompiledLevel(quake1Level(bsp2));
        ASSERT_TRUE(read.level) << read.problem;
        const CompiledLevel& level = *read.level;
        EXPECT_EQ(level.format, bsp2 ? BspFormat::Quake1Bsp2 : BspFormat::Quake1);
        EXPECT_EQ(level.brushes, 0);
        EXPECT_EQ(level.brushSides, 0);
        EXPECT_EQ(level.planes, 3);
        const std::array<std::int64_t, kTreeLimitCount> tree{2, 0, 0, 2, 4, 8, 9, 8, 9, 6};
        EXPECT_EQ(level.tree, tree);
        EXPECT_EQ(level.count(CompilerLimit::Clipnodes), 9);
        EXPECT_EQ(level.count(CompilerLimit::Patches), 0);  // not one of the tree's
        EXPECT_EQ(level.patches, 0);
        EXPECT_EQ(level.lightBytes, 0);
    }
}

// Lump indices of the Quake 2 header (after its 8 bytes) and Quake 1's (after 4).
constexpr std::size_t kQ2 = 8, kQ1 = 4;
// Positions in the lists the level builders pass to file; reordering a list there means
// renumbering here.
constexpr std::size_t kQ2Faces = 6, kQ2Texinfo = 5, kQ2Edges = 11, kQ2SurfaceEdges = 12,
                      kQ2Models = 13, kQ1Faces = 7, kQ1Edges = 12;

// Writes a 32-bit value at `at` in the lump `index`.
void poke32(Bytes& bytes, std::size_t header, std::size_t index, std::size_t at,
            std::uint32_t value) {
    const auto [offset, length] = lumpOf(bytes, header, index);
    // A failed ASSERT returns from this helper before anything is written, but the calling test
    // goes on.
    ASSERT_LE(at + 4, length);
    Bytes field;
    put32(field, value);
    std::memcpy(&bytes[offset + at], field.data(), 4);
}

// Many values lie just past a limit. In a narrow face, the word at byte 8 holds the edge count low
// and the texinfo high; byte 28 is the same word of the second face, so 0x00020004 keeps 4 edges
// and names texinfo 2 where 0 and 1 exist. Surface edge 9 is one past edges 0 to 8, and 0x00080000
// gives edge 1 the vertex 8 where 0 to 7 exist.
TEST(CompiledLevel, HostileFilesAreProblemsNotLevels) {
    using Change = std::function<void(Bytes&)>;
    const struct {
        const char* what;
        // Compared whole, so the wording counts, and so does which check speaks first: the huge
        // lump's 0x7ffffff0 bytes are no multiple of 20 either, yet its range is the problem
        // expected.
        const char* problem;  // what the message says
        std::function<Bytes()> make;
        // Some edits aim at arithmetic: 0x80000000 has no positive counterpart in 32 bits, and
        // first face 0x7fffffff plus 2 faces exceeds a signed 32-bit sum. Others pass the check on
        // a single face: 8 edges from 0 fit the 8 surface edges, but the second face's 4 bring the
        // total to 12.
        Change change;
    } cases[] = {
        {"empty", "not a compiled level", [] { return Bytes(); }, [](Bytes&) {}},
        {"a few bytes", "not a compiled level",
         [] {
             return Bytes{'I', 'B', 'S'};
         },
         [](Bytes&) {}},
        {"short Quake 2 header", "its header is cut short", quake2Standard,
         [](Bytes& b) { b.resize(100); }},
        {"short BSP2 header", "its header is cut short", [] { return quake1Level(true); },
         [](Bytes& b) { b.resize(60); }},
        {"wrong ident", "not a compiled level", quake2Standard, [](Bytes& b) { b[0] = 'X'; }},
        {"wrong version", "a Quake 2 level of a version other than 38", quake2Standard,
         [](Bytes& b) { b[4] = 37; }},
        {"Quake 1 wrong version", "not a compiled level", [] { return quake1Level(false); },
         [](Bytes& b) { b[0] = 30; }},
        {"lump past the end", "its faces lump runs past the file's end", quake2Standard,
         [](Bytes& b) { setLump(b, kQ2, kQ2Faces, std::uint32_t(b.size() - 20), 40); }},
        {"negative offset", "its edges lump has a negative offset or length", quake2Standard,
         [](Bytes& b) { setLump(b, kQ2, kQ2Edges, 0xfffffff0u, 8); }},
        {"huge lump", "its faces lump runs past the file's end", quake2Standard,
         [](Bytes& b) { setLump(b, kQ2, kQ2Faces, 8, 0x7ffffff0u); }},
        {"negative length", "its faces lump has a negative offset or length", quake2Standard,
         [](Bytes& b) { setLump(b, kQ2, kQ2Faces, 8, 0xffffffecu); }},
        {"length not a multiple", "its faces lump's length is not a whole number of records",
         quake2Standard,
         [](Bytes& b) { setLump(b, kQ2, kQ2Faces, lumpOf(b, kQ2, kQ2Faces).first, 21); }},
        {"Quake 1 edges not a multiple", "its edges lump's length is not a whole number of records",
         [] { return quake1Level(false); },
         [](Bytes& b) { setLump(b, kQ1, kQ1Edges, lumpOf(b, kQ1, kQ1Edges).first, 6); }},
        {"surface edge out of range", "a face's edge is out of range", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2SurfaceEdges, 4, 9); }},
        {"most negative surface edge", "a face's edge is out of range", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2SurfaceEdges, 4, 0x80000000u); }},
        {"edge's vertex out of range", "an edge's vertex is out of range", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Edges, 4, 0x00080000u); }},
        {"face's edges past the surface edges", "a face's edges are out of range", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Faces, 4, 6); }},
        {"face of huge edge count", "a face has more corners than rad takes", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Faces, 8, 0x00007fffu); }},
        {"face of negative first edge", "a face's edges are out of range", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Faces, 4, 0xfffffffcu); }},
        {"face of two edges", "a face has fewer than three edges", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Faces, 8, 2); }},
        {"texinfo out of range", "a face's texinfo is out of range", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Faces, 28, 0x00020004u); }},
        {"faces using more edges than the file holds", "its faces share surface edges",
         quake2Standard, [](Bytes& b) { poke32(b, kQ2, kQ2Faces, 8, 8); }},
        {"extended face's texinfo negative", "a face's texinfo is out of range",
         [] { return quake2Level(true); },
         [](Bytes& b) { poke32(b, kQ2, kQ2Faces, 16, 0xffffffffu); }},
        {"model's faces out of range", "a model's faces are out of range", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Models, 44, 3); }},
        {"model's faces overflowing", "a model's faces are out of range", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Models, 40, 0x7fffffffu); }},
        {"lightmap too large", "a face is too large for rad's lightmap", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Texinfo, 0, 0x447a0000u); }},  // s of 1000 a unit
        {"lightmap of no finite size", "a face is too large for rad's lightmap", quake2Standard,
         [](Bytes& b) { poke32(b, kQ2, kQ2Texinfo, 0, 0x7fc00000u); }},  // s not a number
        {"Quake 1 face's edge out of range", "a face's edges are out of range",
         [] { return quake1Level(true); }, [](Bytes& b) { poke32(b, kQ1, kQ1Faces, 8, 100); }},
    };
    for (const auto& c : cases) {
        // Made afresh for each case, so one case's damage can't reach the next.
        Bytes bytes = c.make();
        c.change(bytes);
        const CompiledLevelRead read = readCompiledLevel(bytes);
        EXPECT_FALSE(read.level) << c.what;
        EXPECT_EQ(read.problem, c.problem) << c.what;
    }
}

// Coordinates far past any world halve into patches without end: counting stops one past
// the most rad takes.
TEST(CompiledLevel, PatchesPastRadsMostStopThere) {
    Bytes bytes = quake2Standard();
    const auto [offset, length] = lumpOf(bytes, kQ2, 2);
    // Confirms that lump 2 is the vertices, 8 of three floats each, before the loop writes at
    // fixed steps into it.
    ASSERT_EQ(length, 8u * 12);
    for (std::size_t v = 0; v < 8; ++v) {
        for (std::size_t axis = 0; axis < 2; ++axis) {
            float f;
            // Copied out and back because the lump needn't be aligned for floats: here it starts
            // at byte 160 + 10 + 120 = 290.
            std::memcpy(&f, &bytes[offset + 12 * v + 4 * axis], 4);
            f *= 1000;
            std::memcpy(&bytes[offset + 12 * v + 4 * axis], &f, 4);
        }
    }
    // Undoes the enlargement for the lightmap: 512,000 units at 0.001 span 512 again, so the face
    // isn't refused as too large and the patches get counted.
    poke32(bytes, kQ2, kQ2Texinfo, 0, 0x3a83126fu);  // s of 0.001 a unit, t as much
    poke32(bytes, kQ2, kQ2Texinfo, 20, 0xba83126fu);
    const CompiledLevelRead read = readCompiledLevel(bytes);
    ASSERT_TRUE(read.level) << read.problem;
    // Split to 256 units, the big square alone would give about 2,000 x 2,000 patches, some four
    // million, so this value shows that counting was cut off.
    EXPECT_EQ(read.level->patches, 65536);
}

}  // namespace
}  // namespace morvane
