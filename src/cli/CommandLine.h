// The command-line front end: heightfield in, .map out, the dialog's settings as
// options. Returns the process exit code.
#pragma once

namespace morvane {

enum ExitCode { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

int runCommandLine(int argc, char** argv);

}  // namespace morvane
