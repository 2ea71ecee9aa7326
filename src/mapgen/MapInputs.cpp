#include "mapgen/MapInputs.h"

#include "model/SettingsLimits.h"

namespace morvane {

bool isWritableTextureName(std::string_view name) {
    if (name.empty() || name.size() > maxTextureNameLength) return false;
    for (const char character : name) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte <= ' ' || byte == '"' || byte == 0x7F) return false;
    }
    return true;
}

std::string textureNameProblem(std::string_view name) {
    if (name.empty()) return "No texture name specified.";
    if (name.size() > maxTextureNameLength) {
        return "Texture name too long.\n\nA texture name has at most 259 characters.";
    }
    if (!isWritableTextureName(name)) {
        return "Texture name can't be used in a map.\n\nIt must not hold blanks, tabs, "
               "double quotes or control characters.";
    }
    return {};
}

std::string mapInputProblem(const GenerationSettings& settings, const HeightfieldImage& image,
                            std::string_view textureName) {
    if (!image.loaded) return "No heightfield image loaded.";
    std::string problem = textureNameProblem(textureName);
    return problem.empty() ? settingsRangeProblem(settings, image) : problem;
}

}  // namespace morvane
