// The command-line front end: heightfield in, .map out (and a preview picture), the
// dialog's settings as options. runCommandLine returns the process exit code.
#pragma once

#include <string>

namespace morvane {

enum ExitCode { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

constexpr const char* kProgramName = "morvane-cli";

int runCommandLine(int argc, char** argv);

// One line on standard error: "morvane-cli: FILE: TEXT", the text's line breaks folded.
void printError(const std::string& file, const std::string& text);

}  // namespace morvane
