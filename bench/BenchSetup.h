// What the benchmark programs need before anything is timed: a stop with a reason when
// their setting up fails, image messages that stop them, a folder of their own.
#pragma once

#include <errno.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/MessageSink.h"

namespace morvane::bench {

// A figure measured on a broken setup would mislead: stop at once, saying why.
[[noreturn]] inline void fatal(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::abort();
}

class FatalMessages : public MessageSink {
  public:
    void showMessage(const std::string& text) override { fatal("image: " + text); }
};

// A new empty folder under the system's temporary folder.
inline std::filesystem::path makeScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fatal("can't create a temporary folder");
    return pattern;
}

}  // namespace morvane::bench
