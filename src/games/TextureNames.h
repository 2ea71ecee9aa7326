// What a texture's name may be in a map, and what a game's compiler makes of a name: the
// one rule for the dialog and the command line, checked before any file is touched.
#pragma once

#include <string>
#include <string_view>

#include "games/GameProfile.h"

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

// textureNameProblem(), and for a game whose names stand alone (Quake 1 finds its textures
// by name alone in a WAD) a name with a folder, which is none it holds.
std::string gameTextureNameProblem(std::string_view name, const GameProfile& game,
                                   std::string_view noun = kTextureNameNoun);

// What a compiler that reads contents from names (GameTextures::contentsByName, Quake 1's)
// makes of a brush by its texture's name: a sky, a liquid, a brush that is not drawn (clip,
// hint, origin), or a solid whose faces it drops (skip). Case does not matter.
enum class NamedContents { Solid, Sky, Water, Slime, Lava, Clip, Hint, Origin, Skip };
NamedContents namedContents(std::string_view texture);

// The contents the game's compiler gives a brush of the texture.
NamedContents gameContents(std::string_view texture, const GameProfile& game);

}  // namespace morvane
