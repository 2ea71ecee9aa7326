// Entity keys' values as the compilers read them back.
#pragma once

#include <string>
#include <string_view>

#include "games/GameProfile.h"
#include "games/TargetProfile.h"

namespace morvane {

// A user's text as an entity key's value holds it: a compiler that reads a backslash in a
// value as an escape (Quake 1's: a last one takes the closing quote into the value) gets
// forward slashes, which it and the engines read as the same folder separators.
std::string writtenKeyValue(std::string_view value, const GameProfile& game);

// Empty when the value, as written, is one the target's compiler reads back; otherwise why
// not, worded to follow the value's own name ("the path must not hold ...").
std::string keyValueProblem(std::string_view value, const TargetProfile& target);

// keyValueProblem() for the world's "wad" list, and each of its paths within the length the
// compiler can name in its messages.
std::string wadProblem(std::string_view wad, const TargetProfile& target);

}  // namespace morvane
