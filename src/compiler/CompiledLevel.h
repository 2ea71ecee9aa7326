// What a compiled level holds, read from the file the bsp stage wrote: the counts of its
// lumps, which the compiler limits, and for Quake 2 what its light stage (rad) will make
// of its faces with our light recipe. The bytes are taken as untrusted: anything that does
// not hold together is a problem, never a read past the bytes given.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/CompilerLimit.h"

namespace morvane {

enum class BspFormat {
    Quake2,          // "IBSP" version 38
    Quake2Extended,  // "QBSP" version 38: the Quake 2 compiler's -qbsp, 32-bit fields
    Quake1,          // version 29
    Quake1Bsp2       // "BSP2": version 29's lumps with 32-bit fields
};

struct CompiledLevel {
    BspFormat format = BspFormat::Quake2;
    std::int64_t brushes = 0, brushSides = 0, planes = 0;  // 0 where the format stores none
                                                           // (Quake 1 has no brushes lump)
    // The tree's lumps in CompilerLimit's order from CompilerLimit::Faces: faces, leaf
    // brushes, leaf faces, nodes, leafs, vertices, edges, surface edges, clipnodes,
    // marksurfaces; 0 where the format has none.
    std::array<std::int64_t, kTreeLimitCount> tree{};
    // Quake 2: what rad makes of the compiled faces with the light recipe (kRadSubdivide in
    // compiler/RadEstimate.h): its patches (one past its most, when the faces make more
    // than it takes: counting stops there) and its bytes of light data, each lit face's
    // lightmap in one light style. Quake 1: 0.
    std::int64_t patches = 0, lightBytes = 0;

    // One of the tree's counts; 0 for a limit outside the tree's.
    std::int64_t count(CompilerLimit limit) const {
        const std::size_t i = std::size_t(limit) - kFirstTreeLimit;  // wraps below the tree's
        return i < kTreeLimitCount ? tree[i] : 0;
    }
};

// The level in a compiled file's bytes, or why it cannot be read, in a few words for a
// message ("not a compiled level", "its faces lump runs past the file's end", ...).
struct CompiledLevelRead {
    std::optional<CompiledLevel> level;
    std::string problem;
};
CompiledLevelRead readCompiledLevel(const std::vector<std::uint8_t>& bytes);

}  // namespace morvane
