/*
 * Checks texture names and key values before they go into a map, and sorts textures by name into
 * the kinds of brush they make. Each check returns an empty string for accepted text and a message
 * otherwise. The checks build on one another, the broader rule first, so the first problem found
 * is the one reported. No state is kept between calls.
 */
#include "mapfile/MapInputs.h"

#include <algorithm>
#include <string>

namespace morvane {

namespace {

// Ends in a blank line, so callers append the reason directly.
std::string cannotBeUsed(std::string_view noun) {
    return std::string(noun) + " can't be used in a map.\n\n";
}

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// Why the compiler's tokenizer would not read `name` as the one word it is, or null. It
// ends a word at a semicolon and reads one as a comment; it reads a word beginning with
// #, // or /* as a comment; it loads the word after $include as a file; it compares
// signed characters with the blank, so every byte above 127 is a blank to it.
const char* compilerReadingProblem(std::string_view name) {
    for (const char character : name) {
        // Plain char may be signed; without the cast a byte such as 0xE9 would be negative and
        // slip past this test.
        if (static_cast<unsigned char>(character) > 0x7F) {
            return "The map compiler reads characters beyond ASCII as blanks.";
        }
    }
    if (name.find(';') != std::string_view::npos) {
        return "The map compiler reads a semicolon as the start of a comment.";
    }
    // These marks count only at the start, unlike the semicolon: "a//b" passes and "//b" does not.
    if (startsWith(name, "#") || startsWith(name, "//") || startsWith(name, "/*")) {
        return "The map compiler reads a name beginning with #, // or /* as a comment.";
    }
    if (name == "$include") return "The map compiler reads $include as a file to include.";
    return nullptr;
}

// The cast keeps bytes above 127 from comparing below the blank, so they are left for
// compilerReadingProblem() and its own message.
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

// Emptiness is tested first because an empty name would pass every later scan. The length counts
// bytes: 259 pass, 260 are refused.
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

// "base/wall" passes the general rule and is refused only here.
std::string quake1TextureNameProblem(std::string_view name, std::string_view noun) {
    std::string problem = textureNameProblem(name, noun);
    if (!problem.empty()) return problem;
    if (name.find_first_of("/\\") != std::string_view::npos) {
        return cannotBeUsed(noun) +
               "A Quake 1 texture is named by itself, without a folder, as its WAD holds it.";
    }
    return {};
}

namespace {

// Only `text` is lowered, so `start` must be given in lower case. Just A to Z are folded, whatever
// the locale.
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

// Tool names must match whole, while liquids and skies match by their beginning: "skip1" is Solid,
// "sky1" is Sky. A leading * without lava or slime after it, even a lone "*", is Water.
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

std::string gameTextureNameProblem(std::string_view name, Game game, std::string_view noun) {
    return game == Game::Quake1 ? quake1TextureNameProblem(name, noun)
                                : textureNameProblem(name, noun);
}

// Replaces one character by one, so the length stays the same.
std::string writtenKeyValue(std::string_view value, Game game) {
    std::string written(value);
    if (game == Game::Quake1) std::replace(written.begin(), written.end(), '\\', '/');
    return written;
}

std::string keyValueProblem(std::string_view value, const TargetLimits& target) {
    // The cast lets bytes above 127 through; unlike texture names, values may hold them.
    const auto control = [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; };
    if (value.find('"') != std::string_view::npos ||
        std::any_of(value.begin(), value.end(), control)) {
        return "must not hold double quotes or control characters (the map keeps it in quotes)";
    }
    const CompilerLimitEntry& length = target[CompilerLimit::ValueLength];
    if (std::int64_t(value.size()) > length.value) {
        return "has " + std::to_string(value.size()) + " characters; the compiler reads at most " +
               std::to_string(length.value) + " in a key's value";
    }
    return {};
}

std::string wadProblem(std::string_view wad, const TargetLimits& target) {
    if (std::string problem = keyValueProblem(wad, target); !problem.empty()) return problem;
    const CompilerLimitEntry& limit = target[CompilerLimit::WadPathLength];
    std::size_t longest = 0;
    // The last path has no semicolon, so npos is cut to the list's size and the next start lies
    // past it, ending the loop. "a.wad;bc.wad" gives lengths 5 and 6, then start 13 exceeds 12. An
    // empty list makes one pass of length 0.
    for (std::size_t start = 0; start <= wad.size();) {
        const std::size_t end = std::min(wad.find(';', start), wad.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    // A path of exactly the limit is accepted.
    if (!limit.applies() || std::int64_t(longest) <= limit.value) return {};
    return "names a WAD in " + std::to_string(longest) +
           " characters; the compiler crashes on one longer than " + std::to_string(limit.value);
}

}  // namespace morvane
