#include <cstdlib>  // defines __GLIBC__ where it is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cli/CommandLine.h"
#include "cli/InterruptCleanup.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // glibc gives each thread that finds the allocator busy an arena of its own, 64 MiB of
    // address space each: with many threads that, not the work, would use up a memory
    // limit. Two serve the simplifier's threads as fast.
    mallopt(M_ARENA_MAX, 2);
#endif
    morvane::installInterruptHandlers();
    return morvane::runCommandLine(argc, argv);
}
