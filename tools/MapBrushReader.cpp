#include "MapBrushReader.h"

#include <locale>
#include <set>
#include <sstream>

namespace morvane::tools {
namespace {

bool readPoint(std::istringstream& words, MapVector& point) {
    std::string open, close;
    return static_cast<bool>(words >> open >> point.x >> point.y >> point.z >> close) &&
           open == "(" && close == ")";
}

bool readPlaneLine(const std::string& text, PlaneLine& line, std::string& texture) {
    std::istringstream words(text);
    for (MapVector& point : line.points) {
        if (!readPoint(words, point)) return false;
    }
    return static_cast<bool>(words >> texture);
}

}  // namespace

std::string MapEntity::value(const std::string& key) const {
    for (const auto& [k, v] : keys) {
        if (k == key) return v;
    }
    return {};
}

bool MapEntity::origin(MapVector& point) const {
    std::istringstream words(value("origin"));
    return static_cast<bool>(words >> point.x >> point.y >> point.z);
}

bool MapEntity::originPoint(ExactPoint& point) const {
    std::istringstream words(value("origin"));
    words.imbue(std::locale::classic());
    return static_cast<bool>(words >> point.x >> point.y >> point.z);
}

namespace {

// "key" "value", neither holding a quote.
bool readKey(const std::string& text, std::pair<std::string, std::string>& key) {
    const std::size_t a = text.find('"'), b = text.find('"', a + 1);
    const std::size_t c = text.find('"', b + 1), d = text.find('"', c + 1);
    if (a != 0 || d == std::string::npos || d + 1 != text.size()) return false;
    key = {text.substr(a + 1, b - a - 1), text.substr(c + 1, d - c - 1)};
    return true;
}

}  // namespace

bool readMapEntities(std::istream& in, std::vector<MapEntity>& entities, std::string& problem) {
    std::string text;
    int depth = 0;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const std::size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text.compare(start, 2, "//") == 0) continue;
        const std::string line = text.substr(start);
        const auto bad = [&](const char* what) {
            problem = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (line == "{") {
            if (++depth == 1) entities.emplace_back();
            if (depth == 2) entities.back().brushes.emplace_back();
            if (depth > 2) return bad("a brace inside a brush");
        } else if (line == "}") {
            if (--depth < 0) return bad("a closing brace too many");
        } else if (line[0] == '"' && depth == 1) {
            std::pair<std::string, std::string> key;
            if (!readKey(line, key)) return bad("not a key and its value");
            entities.back().keys.push_back(key);
        } else if (line[0] == '(' && depth == 2) {
            PlaneLine plane{};
            std::string texture;
            if (!readPlaneLine(line, plane, texture)) {
                return bad("not a plane line of whole numbers");
            }
            entities.back().brushes.back().lines.push_back(plane);
            entities.back().brushes.back().textures.push_back(texture);
        } else {
            return bad("neither a key, a brace nor a plane line");
        }
    }
    if (depth != 0) {
        problem = "the map ends inside an entity";
        return false;
    }
    return true;
}

bool readMapBrushes(std::istream& in, std::vector<MapBrush>& brushes, std::string& problem) {
    std::vector<MapEntity> entities;
    if (!readMapEntities(in, entities, problem)) return false;
    for (MapEntity& entity : entities) {
        for (MapBrush& brush : entity.brushes) brushes.push_back(std::move(brush));
    }
    return true;
}

LimitsEstimate estimateLimits(const std::vector<MapBrush>& brushes, const TargetProfile& target) {
    CompilerLimitsCounter counter(target.limits);
    std::set<std::string> textures;
    for (const MapBrush& brush : brushes) {
        if (counter.wantsLines()) {
            counter.addBrush(brush.lines.data(), brush.lines.size());
        } else {
            counter.addBrushes(1);
        }
        for (const PlaneLine& line : brush.lines) {
            for (const MapVector& point : line.points) counter.addPoint(point);
        }
        textures.insert(brush.textures.begin(), brush.textures.end());
    }
    for (const std::string& name : textures) counter.addTextureName(name);
    return counter.estimate();
}

}  // namespace morvane::tools
