// Placeholder until the reader lands: the interface only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/CompilerLimit.h"

namespace morvane {
enum class BspFormat { Quake2, Quake2Extended, Quake1, Quake1Bsp2 };
struct CompiledLevel {
    BspFormat format;
    std::int64_t brushes = 0, brushSides = 0, planes = 0;
    std::array<std::int64_t, kTreeLimitCount> tree{};
    std::int64_t patches = 0, lightBytes = 0;
};
struct CompiledLevelRead {
    std::optional<CompiledLevel> level;
    std::string problem;
};
CompiledLevelRead readCompiledLevel(const std::vector<std::uint8_t>& bytes);
}  // namespace morvane
