// A console reporter that also keeps each benchmark's real time per iteration, so that
// a benchmark program can print the ratios between its runs when they are all done.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace morvane::bench {

class RealTimeReporter : public benchmark::ConsoleReporter {
  public:
    RealTimeReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }

    // 0 when the benchmark did not run (filtered out, or failed).
    double seconds(const std::string& name) const {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? 0 : found->second;
    }

    // Prints "ratio NAME = R (target OP LIMIT: met|MISSED)" when both times are known.
    void printRatio(const std::string& name, double numerator, double denominator, bool atMost,
                    double limit) const {
        if (numerator <= 0 || denominator <= 0) return;
        const double ratio = numerator / denominator;
        const bool met = atMost ? ratio <= limit : ratio >= limit;
        std::printf("ratio %s = %.2f (target %s %g: %s)\n", name.c_str(), ratio,
                    atMost ? "<=" : ">=", limit, met ? "met" : "MISSED");
        std::fflush(stdout);
    }

  private:
    std::map<std::string, double> seconds_;
};

}  // namespace morvane::bench
