#pragma once
// Runs the registered benchmarks and then prints how each measured case
// compares with its baseline from the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qfa::bench {

// Keeps the real time per iteration of every benchmark, in nanoseconds, by
// the benchmark's function name.
class CapturingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                nanoseconds[run.run_name.function_name] =
                    run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

struct Ratio {
    std::string label;
    std::string measured; // benchmark names
    std::string baseline; // empty: compare with baselineNanoseconds
    double baselineNanoseconds;
    double limit;         // the ratio should stay at or below this
    // When true the line prints baseline/measured ("speed relative to the
    // baseline", higher is better) and the limit is a minimum.
    bool speed = false;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const Ratio& r : ratios) {
        const auto m = reporter.nanoseconds.find(r.measured);
        const auto b = reporter.nanoseconds.find(r.baseline);
        if (m == reporter.nanoseconds.end() ||
            (!r.baseline.empty() && b == reporter.nanoseconds.end()))
            continue;
        const double base = r.baseline.empty() ? r.baselineNanoseconds : b->second;
        const double value = r.speed ? base / m->second : m->second / base;
        const bool ok = r.speed ? value >= r.limit : value <= r.limit;
        std::printf("%-58s %8.4f (%s %.2f) %s\n", r.label.c_str(), value, r.speed ? ">=" : "<=",
                    r.limit, ok ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace qfa::bench
