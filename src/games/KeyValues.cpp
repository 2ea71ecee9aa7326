/*
 * Swaps backslashes for games that ask for it and checks a value's characters and length against
 * the target, with wadProblem() putting the whole list through keyValueProblem() before it
 * measures each path.
 */
#include "games/KeyValues.h"

#include <algorithm>
#include <string>

namespace morvane {

std::string writtenKeyValue(std::string_view value, const GameProfile& game) {
    std::string written(value);
    if (game.slashesForBackslashes) std::replace(written.begin(), written.end(), '\\', '/');
    return written;
}

std::string keyValueProblem(std::string_view value, const TargetProfile& target) {
    // The cast keeps bytes above 127 from comparing as negative, and so as control characters,
    // where char is signed.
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

std::string wadProblem(std::string_view wad, const TargetProfile& target) {
    if (std::string problem = keyValueProblem(wad, target); !problem.empty()) return problem;
    const CompilerLimitEntry& limit = target[CompilerLimit::WadPathLength];
    std::size_t longest = 0;
    // std::min() turns a missing semicolon into the list's end: "a.wad;bc.wad" gives lengths 5 and
    // 6, then `start` becomes 13, past the size of 12, and the loop ends.
    for (std::size_t start = 0; start <= wad.size();) {
        const std::size_t end = std::min(wad.find(';', start), wad.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    if (!limit.applies() || std::int64_t(longest) <= limit.value) return {};
    return "names a WAD in " + std::to_string(longest) +
           " characters; the compiler crashes on one longer than " + std::to_string(limit.value);
}

}  // namespace morvane
