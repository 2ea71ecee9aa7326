// The meshers' threads: a step that runs out of memory stops the others from taking more,
// and its exception, not another, comes out of the call; every step runs once.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "mesh/Parallel.h"

namespace morvane::mesh {
namespace {

using Runner = void (*)(std::size_t count, unsigned threads,
                        const std::function<void(std::size_t)>& step);

void independent(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t)>& step) {
    forEachInParallel(count, threads, step);
}

// Each step after the one before it.
void chained(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& step) {
    std::vector<std::vector<std::size_t>> after(count);
    for (std::size_t i = 1; i < count; ++i) after[i] = {i - 1};
    forEachInParallelAfter(after, threads, step);
}

const struct {
    const char* name;
    Runner run;
} kRunners[] = {{"independent", independent}, {"chained", chained}};

TEST(Parallel, EveryStepRunsOnceOnAnyNumberOfThreads) {
    for (const auto& runner : kRunners) {
        for (const unsigned threads : {0u, 1u, 3u, 64u}) {
            for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{200}}) {
                SCOPED_TRACE(std::string(runner.name) + ", " + std::to_string(threads) +
                             " threads, " + std::to_string(count) + " steps");
                std::vector<std::atomic<int>> runs(count);
                runner.run(count, threads, [&](std::size_t i) { ++runs[i]; });
                for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1);
            }
        }
    }
}

TEST(Parallel, OutOfMemoryInAStepComesOutOfTheCall) {
    for (const auto& runner : kRunners) {
        for (const unsigned threads : {1u, 3u, 64u}) {
            SCOPED_TRACE(std::string(runner.name) + ", " + std::to_string(threads) + " threads");
            std::atomic<std::size_t> ran{0};
            EXPECT_THROW(runner.run(10000, threads,
                                    [&](std::size_t i) {
                                        ++ran;
                                        if (i == 50) throw std::bad_alloc();
                                    }),
                         std::bad_alloc);
            // The others stop taking steps: far fewer than all ran.
            EXPECT_LT(ran.load(), 10000u);
        }
    }
}

}  // namespace
}  // namespace morvane::mesh
