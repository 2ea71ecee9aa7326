// The small dialog (template 105) that asks for the size and byte order of a file of
// headerless samples, offering the square the file's size gives, little-endian.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "model/formats/RawReader.h"

namespace morvane {

// True with `layout` filled when the user pressed OK; false when the user cancelled.
bool askRawLayout(HWND owner, const std::string& path, std::uint64_t fileSize, RawLayout& layout);

}  // namespace morvane
