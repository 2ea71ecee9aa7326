// The dialog tests' entry: says which programs it drives, then runs GoogleTest.
#include <gtest/gtest.h>

#include <cstdio>

#include "TestFiles.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::printf("program:      %s\ncommand line: %s\nwork folder:  %s\n",
                morvane::wine::programPath().c_str(), morvane::wine::commandLinePath().c_str(),
                morvane::wine::workRoot().c_str());
    return RUN_ALL_TESTS();
}
