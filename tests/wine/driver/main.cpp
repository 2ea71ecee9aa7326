// The dialog tests' entry: says which programs it drives, then runs GoogleTest.
// With --measure-paint=100,500,999 [--samples=N] it times the preview pane's paints
// instead of testing; with --measure-level [--samples=N], the level options' paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PaintTiming.h"
#include "TestFiles.h"

namespace {

const char* optionValue(int argc, char** argv, const char* prefix) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return argv[i] + std::strlen(prefix);
    }
    return nullptr;
}

int measure(const char* cells, const char* samples) {
    const auto counts = morvane::wine::parseCellCounts(cells);
    const int sampleCount = samples ? std::atoi(samples) : 3;
    if (counts.empty() || sampleCount < 1) {
        std::fprintf(stderr, "usage: --measure-paint=N[,N...] (2 to 999) [--samples=N]\n");
        return 2;
    }
    return morvane::wine::measurePaintTimes(counts, sampleCount);
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* cells = optionValue(argc, argv, "--measure-paint="))
        return measure(cells, optionValue(argc, argv, "--samples="));
    if (optionValue(argc, argv, "--measure-level")) {
        const char* samples = optionValue(argc, argv, "--samples=");
        return morvane::wine::measureLevelTimes(samples ? std::max(1, std::atoi(samples)) : 3);
    }
    ::testing::InitGoogleTest(&argc, argv);
    std::printf("program:      %s\ncommand line: %s\nwork folder:  %s\n",
                morvane::wine::programPath().c_str(), morvane::wine::commandLinePath().c_str(),
                morvane::wine::workRoot().c_str());
    return RUN_ALL_TESTS();
}
