// Feeds arbitrary bytes to the reader of compiled levels: any file is a level or a problem,
// never a read past its bytes, and a level's counts fit in the file that holds them.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compiler/CompiledLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const morvane::CompiledLevelRead read = morvane::readCompiledLevel(bytes);
    if (read.level.has_value() == !read.problem.empty()) std::abort();
    if (read.level) {
        for (const std::int64_t count : read.level->tree) {
            if (count < 0 || std::uint64_t(count) > size) std::abort();
        }
        if (read.level->patches < 0 || read.level->lightBytes < 0) std::abort();
    }
    return 0;
}
