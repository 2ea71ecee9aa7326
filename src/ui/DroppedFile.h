// The name of the first file of a shell drop. Names are asked for by length first,
// so a name too long for a path buffer is seen whole instead of cut short.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace morvane {

enum class DroppedName { None, Fits, TooLong };

// Fills `name` with the first dropped file's name (whole, also when too long).
// Fits means it fits a buffer of `capacity` characters including the NUL.
DroppedName firstDroppedName(HDROP drop, std::size_t capacity, std::string& name);

}  // namespace morvane
