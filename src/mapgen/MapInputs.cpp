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

std::string mapInputProblem(const GenerationSettings& settings, const HeightfieldImage& image,
                            std::string_view textureName) {
    if (!image.loaded) return "No heightfield image loaded.";
    if (textureName.size() > maxTextureNameLength) {
        return "Texture name too long.\n\nA texture name has at most 259 characters.";
    }
    if (!isWritableTextureName(textureName)) {
        return "Texture name can't be used in a map.\n\nIt must not hold blanks, tabs, "
               "double quotes or control characters.";
    }
    return settingsRangeProblem(settings, image);
}

}  // namespace morvane
