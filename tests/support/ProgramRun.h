// Running a built program through the shell, as the program tests do: its exit code,
// standard output and standard error, with the helpers for quoting and Wine's line ends.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Files.h"

namespace morvane::testing {

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

// For the shell: in single quotes, any single quote inside closed and escaped.
inline std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// MORVANE_CLI_COMMAND runs the Windows build under Wine.
inline bool underWine() {
    const char* command = std::getenv("MORVANE_CLI_COMMAND");
    return command != nullptr && std::string(command).find(".exe") != std::string::npos;
}

// Windows programs end text lines in CR LF on standard output and standard error.
inline std::string textLines(std::string text) {
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Runs `program arguments` with `prefix` first in the same shell (limits, traps); the
// output is caught in files in `folder`, which are removed again.
inline ProgramRun runProgram(const std::string& program, const std::string& arguments,
                             const std::filesystem::path& folder, const std::string& prefix = "") {
    const std::filesystem::path out = folder / ".stdout";
    const std::filesystem::path err = folder / ".stderr";
    const std::string line = prefix + " " + program + " " + arguments + " >" +
                             shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
    const int status = std::system(("sh -c " + shellQuoted(line)).c_str());
    ProgramRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out),
                      textLines(readFile(err))};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

}  // namespace morvane::testing
