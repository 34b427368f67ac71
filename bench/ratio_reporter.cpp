#include "ratio_reporter.h"

#include <cstdio>

namespace morvale::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.iterations == 0)
            continue;
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !isMedian)
            continue;
        // The name without the aggregate suffix and the repetition details.
        std::string name = run.run_name.function_name;
        const std::size_t slash = name.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string operation = name.substr(0, slash);
        const std::string caseName = name.substr(slash + 1);
        // Repetitions share one iteration count, and a median keeps it too.
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        // A median beats a single repetition; a later repetition replaces an earlier one.
        bool& fromMedian = m_fromMedian[caseName][operation];
        if (isMedian || !fromMedian) {
            m_seconds[caseName][operation] = seconds;
            fromMedian = fromMedian || isMedian;
        }
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nSpeed relative to %s (1.00 = as fast; higher is faster; time ratio in brackets):\n",
                 m_baseline.c_str());
    for (const auto& [caseName, operations] : m_seconds) {
        const auto base = operations.find(m_baseline);
        if (base == operations.end())
            continue;
        std::fprintf(out, "  %-44s", caseName.c_str());
        for (const auto& [operation, seconds] : operations) {
            if (operation == m_baseline || seconds <= 0)
                continue;
            std::fprintf(out, "  %s %.2f (%.2f)", operation.c_str(), base->second / seconds,
                         seconds / base->second);
        }
        std::fprintf(out, "\n");
    }
    std::fflush(out);
}

int runWithRatios(int argc, char** argv, const std::string& baseline)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(baseline);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace morvale::bench
