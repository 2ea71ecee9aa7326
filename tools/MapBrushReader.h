// Reads the brushes back out of .map text for tests and tools: every brush's plane
// lines with their whole-number points, in file order, and the texture names they use.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "mapgen/CompilerLimits.h"

namespace morvane::tools {

struct MapBrush {
    std::vector<PlaneLine> lines;
    std::vector<std::string> textures;  // one per line
};

// False, with `problem` naming the line, when a plane line is not three whole-number
// points followed by a texture name.
bool readMapBrushes(std::istream& in, std::vector<MapBrush>& brushes, std::string& problem);

// Feeds a counter as a writer would: every brush, every point of its lines (the map's
// coordinates) and every texture name once.
LimitsEstimate estimateLimits(const std::vector<MapBrush>& brushes);

}  // namespace morvane::tools
