#include "cli/CommandLine.h"
#include "cli/InterruptCleanup.h"

int main(int argc, char** argv) {
    morvane::installInterruptHandlers();
    return morvane::runCommandLine(argc, argv);
}
