#include "cli/CommandLine.h"

int main(int argc, char** argv) {
    return morvane::runCommandLine(argc, argv);
}
