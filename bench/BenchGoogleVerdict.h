// For the benchmarks that run on Google Benchmark: the console report as usual, and the real time
// of each run kept by name, so that main can print the verdict line from it.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace vxbench {

class TKeepingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: in a log their escapes would end up on the verdict line.
    TKeepingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred)
                FMs[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        ConsoleReporter::ReportRuns(runs);
    }

    // Milliseconds of one iteration; negative when the run is missing or failed.
    double Ms(const std::string& name) const
    {
        const auto found = FMs.find(name);
        return found == FMs.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> FMs;
};

} // namespace vxbench
