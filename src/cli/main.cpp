#include <cstdlib>  // defines __GLIBC__ where it is glibc
#ifdef __GLIBC__
#include <malloc.h>
#include <pthread.h>
#endif

#include "cli/CommandLine.h"
#include "cli/InterruptCleanup.h"

namespace {

#ifdef __GLIBC__
// The simplifier's threads run shallow loops; glibc would give each the 8 MiB stack a
// process gets (ulimit -s), which a memory limit counts whole.
constexpr std::size_t kThreadStack = 1 << 20;

// Each thread that finds the allocator busy gets an arena of its own, 64 MiB of address
// space each: with many threads those, not the work, would use up a memory limit. Two
// serve the simplifier's threads as fast.
void keepThreadsSmall() {
    mallopt(M_ARENA_MAX, 2);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    if (pthread_attr_setstacksize(&attributes, kThreadStack) == 0) {
        pthread_setattr_default_np(&attributes);
    }
    pthread_attr_destroy(&attributes);
}
#else
void keepThreadsSmall() {}
#endif

}  // namespace

int main(int argc, char** argv) {
    keepThreadsSmall();
    morvane::installInterruptHandlers();
    return morvane::runCommandLine(argc, argv);
}
