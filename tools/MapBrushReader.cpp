#include "MapBrushReader.h"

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

bool readMapBrushes(std::istream& in, std::vector<MapBrush>& brushes, std::string& problem) {
    std::string text;
    int depth = 0;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const std::size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        if (text[start] == '{') {
            if (++depth == 2) brushes.emplace_back();
        } else if (text[start] == '}') {
            --depth;
        } else if (text[start] == '(' && depth == 2) {
            PlaneLine line{};
            std::string texture;
            if (!readPlaneLine(text.substr(start), line, texture)) {
                problem = "line " + std::to_string(number) + ": not a plane line of whole numbers";
                return false;
            }
            brushes.back().lines.push_back(line);
            brushes.back().textures.push_back(texture);
        }
    }
    return true;
}

LimitsEstimate estimateLimits(const std::vector<MapBrush>& brushes) {
    CompilerLimitsCounter counter;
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
