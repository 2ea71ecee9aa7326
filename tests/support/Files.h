// Reading whole files in the tests, bytes as stored.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace morvane::testing {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace morvane::testing
