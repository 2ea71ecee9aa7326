#include "cli/GameWarnings.h"

#include "cli/PrintableText.h"
#include "games/GameProfile.h"
#include "games/TextureNames.h"

namespace morvane {
namespace {

// What the compiler makes of a terrain brush of such a texture.
const char* contentsMeaning(NamedContents contents) {
    switch (contents) {
        case NamedContents::Solid:
            return nullptr;
        case NamedContents::Sky:
            return "starts with sky, so the compiler makes the terrain sky: it is drawn as the "
                   "sky and lights nothing";
        case NamedContents::Water:
            return "starts with *, so the compiler makes the terrain water: the player swims "
                   "in it";
        case NamedContents::Slime:
            return "starts with *slime, so the compiler makes the terrain slime, which hurts";
        case NamedContents::Lava:
            return "starts with *lava, so the compiler makes the terrain lava, which kills";
        case NamedContents::Clip:
            return "is clip, so the compiler makes the terrain an invisible wall";
        case NamedContents::Hint:
            return "is hint, so the compiler uses the terrain to split visibility and draws "
                   "none of it";
        case NamedContents::Origin:
            return "is origin, so the compiler drops the terrain";
        case NamedContents::Skip:
            return "is one the compiler skips: it draws none of the terrain's faces";
    }
    return nullptr;
}

void warnOfContents(const char* option, const std::string& texture,
                    std::vector<std::string>& warnings) {
    if (texture.empty()) return;
    if (const char* meaning = contentsMeaning(namedContents(texture))) {
        warnings.push_back(std::string(option) + " \"" + printable(texture) + "\" " + meaning +
                           ". Use another name for ground.");
    }
}

}  // namespace

std::vector<std::string> gameWarnings(const Options& options) {
    const GameProfile& game = gameProfile(options.game);
    std::vector<std::string> warnings;
    if (game.textures.contentsByName) {
        warnOfContents("--texture", options.texture, warnings);
        warnOfContents("--steep-texture", options.level.steepTexture, warnings);
        warnOfContents("--side-texture", options.level.sideTexture, warnings);
    }
    if (game.textureFilesKey && options.level.wad.empty()) {
        warnings.push_back(
            "no --wad: the compiler finds no textures, and the compiled level "
            "shows none. Give --wad PATH of a WAD that holds \"" +
            printable(options.texture) + "\"" +
            (options.level.seal ? " and the sky's texture" : "") + ".");
    }
    return warnings;
}

}  // namespace morvane
