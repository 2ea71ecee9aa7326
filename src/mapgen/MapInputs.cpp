#include "mapgen/MapInputs.h"

#include <string>

#include "model/SettingsLimits.h"

namespace morvane {

namespace {

constexpr const char* kCannotBeUsed = "Texture name can't be used in a map.\n\n";

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// Why the compiler's tokenizer would not read `name` as the one word it is, or null. It
// ends a word at a semicolon and reads one as a comment; it reads a word beginning with
// #, // or /* as a comment; it loads the word after $include as a file; it compares
// signed characters with the blank, so every byte above 127 is a blank to it.
const char* compilerReadingProblem(std::string_view name) {
    for (const char character : name) {
        if (static_cast<unsigned char>(character) > 0x7F) {
            return "The map compiler reads characters beyond ASCII as blanks.";
        }
    }
    if (name.find(';') != std::string_view::npos) {
        return "The map compiler reads a semicolon as the start of a comment.";
    }
    if (startsWith(name, "#") || startsWith(name, "//") || startsWith(name, "/*")) {
        return "The map compiler reads a name beginning with #, // or /* as a comment.";
    }
    if (name == "$include") return "The map compiler reads $include as a file to include.";
    return nullptr;
}

bool holdsBlankQuoteOrControl(std::string_view name) {
    for (const char character : name) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte <= ' ' || byte == '"' || byte == 0x7F) return true;
    }
    return false;
}

}  // namespace

bool isWritableTextureName(std::string_view name) {
    return textureNameProblem(name).empty();
}

std::string textureNameProblem(std::string_view name) {
    if (name.empty()) return "No texture name specified.";
    if (name.size() > kMaxTextureNameLength) {
        return "Texture name too long.\n\nA texture name has at most " +
               std::to_string(kMaxTextureNameLength) + " characters.";
    }
    if (holdsBlankQuoteOrControl(name)) {
        return std::string(kCannotBeUsed) +
               "It must not hold blanks, tabs, double quotes or control characters.";
    }
    if (const char* problem = compilerReadingProblem(name))
        return kCannotBeUsed + std::string(problem);
    return {};
}

std::string quake1TextureNameProblem(std::string_view name) {
    std::string problem = textureNameProblem(name);
    if (!problem.empty()) return problem;
    if (name.find_first_of("/\\") != std::string_view::npos) {
        return std::string(kCannotBeUsed) +
               "A Quake 1 texture is named by itself, without a folder, as its WAD holds it.";
    }
    return {};
}

namespace {

bool startsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(text[i]) != start[i]) return false;
    }
    return true;
}

bool equalsNoCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() && startsWithNoCase(text, word);
}

}  // namespace

Quake1Contents quake1Contents(std::string_view texture) {
    if (equalsNoCase(texture, "origin")) return Quake1Contents::Origin;
    if (equalsNoCase(texture, "hint") || equalsNoCase(texture, "hintskip")) {
        return Quake1Contents::Hint;
    }
    for (const char* skip : {"skip", "bevel", "null"}) {
        if (equalsNoCase(texture, skip)) return Quake1Contents::Skip;
    }
    if (equalsNoCase(texture, "clip")) return Quake1Contents::Clip;
    if (!texture.empty() && texture[0] == '*') {
        if (startsWithNoCase(texture.substr(1), "lava")) return Quake1Contents::Lava;
        if (startsWithNoCase(texture.substr(1), "slime")) return Quake1Contents::Slime;
        return Quake1Contents::Water;
    }
    if (startsWithNoCase(texture, "sky")) return Quake1Contents::Sky;
    return Quake1Contents::Solid;
}

std::string mapInputProblem(const GenerationSettings& settings, const HeightfieldImage& image,
                            std::string_view textureName, Game game) {
    if (!image.loaded) return "No heightfield image loaded.";
    std::string problem = game == Game::Quake1 ? quake1TextureNameProblem(textureName)
                                               : textureNameProblem(textureName);
    return problem.empty() ? settingsRangeProblem(settings, image) : problem;
}

}  // namespace morvane
