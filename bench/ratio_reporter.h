#pragma once
// Console output plus a closing table: each benchmark's speed as a ratio to the
// baseline benchmark of the same case (same page, same sub-text).

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace morvale::bench {

/// Benchmarks are named "<operation>/<case>"; the reporter divides the baseline
/// operation's time per iteration by each other operation's time for the same
/// case, so a ratio of 0.5 means "half the baseline's speed".
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::string baseline) : m_baseline(std::move(baseline)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::string m_baseline;
    /// case -> operation -> seconds per iteration (median when repeated).
    std::map<std::string, std::map<std::string, double>> m_seconds;
    std::map<std::string, std::map<std::string, bool>> m_fromMedian;
};

/// Runs the registered benchmarks with a RatioReporter against `baseline`.
int runWithRatios(int argc, char** argv, const std::string& baseline);

} // namespace morvale::bench
