// What must hold before a map is written, checked before any file is touched so that
// a refused map leaves nothing behind.
#pragma once

#include <string>
#include <string_view>

#include "compiler/CompilerLimits.h"

namespace morvane {

// The longest texture name a map is given. Texture names are paths below the game's
// texture folder, held to the length of a Windows path (MAX_PATH less its NUL); every map
// reader takes that as one token (Quake 2's hold 511 characters, Quake 1's 1,023), and a
// compiler's own, shorter limit is checked with its other limits (CompilerLimit::TextureName).
constexpr std::size_t kMaxTextureNameLength = 259;

// A name the map's readers take as one word: no blanks, quotes or control characters,
// and nothing the compiler's tokenizer reads otherwise (a comment, an include, a blank).
bool isWritableTextureName(std::string_view name);

// Empty when the name can go into a map; otherwise the message for the user, the one
// rule for the dialog and the command line. The message names the name as `noun`.
constexpr std::string_view kTextureNameNoun = "Texture name";
std::string textureNameProblem(std::string_view name, std::string_view noun = kTextureNameNoun);

// Quake 1 finds its textures by name alone in a WAD: a name with a folder is none it holds.
// Empty when the name can go into a Quake 1 map; otherwise the message for the user.
std::string quake1TextureNameProblem(std::string_view name,
                                     std::string_view noun = kTextureNameNoun);

// The game's rule of the two.
std::string gameTextureNameProblem(std::string_view name, Game game,
                                   std::string_view noun = kTextureNameNoun);

// What Quake 1's compiler makes of a brush by its texture's name: a sky, a liquid, a brush
// that is not drawn (clip, hint, origin), or a solid whose faces it drops (skip). Case does
// not matter.
enum class Quake1Contents { Solid, Sky, Water, Slime, Lava, Clip, Hint, Origin, Skip };
Quake1Contents quake1Contents(std::string_view texture);

// A user's text as an entity key's value holds it: Quake 1's compiler reads a backslash in
// a value as an escape (a last one takes the closing quote into the value), so there its
// backslashes become forward slashes, which the compiler and the engines read as the same
// folder separators.
std::string writtenKeyValue(std::string_view value, Game game);

// Empty when the value, as written, is one the target's compiler reads back; otherwise why
// not, worded to follow the value's own name ("the path must not hold ...").
std::string keyValueProblem(std::string_view value, const TargetLimits& target);

// keyValueProblem() for the world's "wad" list, and each of its paths within the length the
// compiler can name in its messages.
std::string wadProblem(std::string_view wad, const TargetLimits& target);

}  // namespace morvane
