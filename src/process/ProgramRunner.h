// Runs a program to its end on this platform, for the core's RunProgram: in its folder,
// its output into its log, stopped past its time limit or when its cancel flag is set.
#pragma once

#include "plan/CompilerRun.h"

namespace morvane {

ProgramEnd runProgram(const ProgramCall& call);

}  // namespace morvane
