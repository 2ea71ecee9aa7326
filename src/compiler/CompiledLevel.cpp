#include "compiler/CompiledLevel.h"
#include <cstring>
namespace morvane {
// Stub: Quake 2 v38 lump counts only, for development.
CompiledLevelRead readCompiledLevel(const std::vector<std::uint8_t>& bytes) {
    CompiledLevelRead r;
    if (bytes.size() < 8 + 19 * 8) { r.problem = "too short"; return r; }
    CompiledLevel l{};
    l.format = BspFormat::Quake2;
    auto len = [&](int i) { std::int32_t v; std::memcpy(&v, &bytes[8 + i * 8 + 4], 4); return std::int64_t(v); };
    l.planes = len(1) / 20; l.brushes = len(14) / 12; l.brushSides = len(15) / 4;
    l.tree[0] = len(6) / 20; l.tree[1] = len(10) / 2; l.tree[2] = len(9) / 2; l.tree[3] = len(4) / 28;
    l.tree[4] = len(8) / 28; l.tree[5] = len(2) / 12; l.tree[6] = len(11) / 4; l.tree[7] = len(12) / 4;
    l.lightBytes = len(7);
    r.level = l;
    return r;
}
}
