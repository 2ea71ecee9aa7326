/*
 * Decides whether a texture name can go into a map and which contents a compiler that goes by
 * names gives it. The checks run from the general to the particular: length and forbidden
 * characters, then the tokenizer's own readings, then the game's rule on folders. The first
 * failure supplies the message, and an empty string means the name passed. The contents functions
 * check nothing and take any name.
 */
#include "games/TextureNames.h"

#include <string>

namespace morvane {

namespace {

std::string cannotBeUsed(std::string_view noun) {
    return std::string(noun) + " can't be used in a map.\n\n";
}

// substr() cuts at the text's end, so a text shorter than `start` compares unequal instead of
// being read past its end.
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
    // Only the whole word is refused; "$include2" passes.
    if (name == "$include") return "The map compiler reads $include as a file to include.";
    return nullptr;
}

bool holdsBlankQuoteOrControl(std::string_view name) {
    for (const char character : name) {
        const auto byte = static_cast<unsigned char>(character);
        // Bytes above 127 pass here, being unsigned, and are left to compilerReadingProblem(),
        // whose message tells the user more.
        if (byte <= ' ' || byte == '"' || byte == 0x7F) return true;
    }
    return false;
}

}  // namespace

bool isWritableTextureName(std::string_view name) {
    return textureNameProblem(name).empty();
}

std::string textureNameProblem(std::string_view name, std::string_view noun) {
    if (name.empty()) return "No texture name specified.";
    if (name.size() > kMaxTextureNameLength) {
        return std::string(noun) + " too long.\n\nA texture name has at most " +
               std::to_string(kMaxTextureNameLength) + " characters.";
    }
    if (holdsBlankQuoteOrControl(name)) {
        return cannotBeUsed(noun) +
               "It must not hold blanks, tabs, double quotes or control characters.";
    }
    if (const char* problem = compilerReadingProblem(name)) return cannotBeUsed(noun) + problem;
    return {};
}

std::string gameTextureNameProblem(std::string_view name, const GameProfile& game,
                                   std::string_view noun) {
    std::string problem = textureNameProblem(name, noun);
    // A name that fails the general rule keeps that message, even if it has a folder as well.
    if (!problem.empty() || !game.textures.withoutFolder) return problem;
    if (name.find_first_of("/\\") != std::string_view::npos) {
        return cannotBeUsed(noun) +
               "A Quake 1 texture is named by itself, without a folder, as its WAD holds it.";
    }
    return {};
}

namespace {

// Only `text` is lowered, so `start` must be given in lower case or its capitals never match. Only
// A to Z are folded, whatever the locale.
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

// Tool names must match whole, while liquids and skies match by their beginning: "clip2" is Solid,
// "SKY1" is Sky. After an asterisk, "*LAVA1" is Lava and anything not named lava or slime, such as
// "*teleport", is Water.
NamedContents namedContents(std::string_view texture) {
    if (equalsNoCase(texture, "origin")) return NamedContents::Origin;
    if (equalsNoCase(texture, "hint") || equalsNoCase(texture, "hintskip")) {
        return NamedContents::Hint;
    }
    for (const char* skip : {"skip", "bevel", "null"}) {
        if (equalsNoCase(texture, skip)) return NamedContents::Skip;
    }
    if (equalsNoCase(texture, "clip")) return NamedContents::Clip;
    if (!texture.empty() && texture[0] == '*') {
        if (startsWithNoCase(texture.substr(1), "lava")) return NamedContents::Lava;
        if (startsWithNoCase(texture.substr(1), "slime")) return NamedContents::Slime;
        return NamedContents::Water;
    }
    if (startsWithNoCase(texture, "sky")) return NamedContents::Sky;
    return NamedContents::Solid;
}

// For a game that does not go by names, even "sky1" is Solid here; dressHull() relies on this to
// tell whether a user's hull texture is a sky.
NamedContents gameContents(std::string_view texture, const GameProfile& game) {
    return game.textures.contentsByName ? namedContents(texture) : NamedContents::Solid;
}

}  // namespace morvane
