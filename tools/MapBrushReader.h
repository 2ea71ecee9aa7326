// Reads the brushes back out of .map text for tests and tools: every brush's plane
// lines with their whole-number points, in file order, and the texture names they use.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "compiler/LimitsCounter.h"
#include "games/TargetProfile.h"

namespace morvane::tools {

struct MapBrush {
    std::vector<PlaneLine> lines;
    std::vector<std::string> textures;  // one per line
};

// An entity's keys in the order the map gives them.
struct MapEntity {
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<MapBrush> brushes;
    // The value of `key`, empty when the entity has none.
    std::string value(const std::string& key) const;
    // Its "origin" as three whole numbers; false when it has none.
    bool origin(MapVector& point) const;
    // Its "origin" as three numbers, decimals too; false when it has none.
    bool originPoint(ExactPoint& point) const;
};

// Every entity of the map with its keys and brushes, in file order. False, with
// `problem` naming the line, for a line that is neither a key, a brace nor a plane line
// of three whole-number points followed by a texture name.
bool readMapEntities(std::istream& in, std::vector<MapEntity>& entities, std::string& problem);

// The brushes of every entity, in file order.
bool readMapBrushes(std::istream& in, std::vector<MapBrush>& brushes, std::string& problem);

// Feeds a counter as a writer would: every brush, every point of its lines (the map's
// coordinates) and every texture name once.
LimitsEstimate estimateLimits(const std::vector<MapBrush>& brushes,
                              const TargetProfile& target = targetProfile(Target::Quake2));

}  // namespace morvane::tools
