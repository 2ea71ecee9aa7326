#include "plan/MapInputs.h"

#include "games/TextureNames.h"
#include "model/SettingsLimits.h"

namespace morvane {

std::string mapInputProblem(const GenerationSettings& settings, const HeightfieldImage& image,
                            std::string_view textureName, const GameProfile& game) {
    if (!image.loaded) return "No heightfield image loaded.";
    const std::string problem = gameTextureNameProblem(textureName, game);
    return problem.empty() ? settingsRangeProblem(settings, image) : problem;
}

}  // namespace morvane
