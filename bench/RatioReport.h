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

// Keeps the real and the CPU time per iteration of every benchmark, in
// nanoseconds, by the benchmark's function name and by its full name with its
// arguments ("BM_PlaybackTick/84000").
class CapturingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    std::map<std::string, double> cpuNanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            const double iterations = static_cast<double>(run.iterations);
            for (const std::string& name : {run.run_name.function_name, run.benchmark_name()}) {
                nanoseconds[name] = run.real_accumulated_time * 1e9 / iterations;
                cpuNanoseconds[name] = run.cpu_accumulated_time * 1e9 / iterations;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

enum class Clock { Real, Cpu };

struct Ratio {
    std::string label;
    std::string measured; // benchmark names
    std::string baseline; // empty: compare with baselineNanoseconds
    double baselineNanoseconds;
    double limit; // the ratio should stay at or below this
    // When true the line prints baseline/measured ("speed relative to the
    // baseline", higher is better) and the limit is a minimum.
    bool speed = false;
    Clock clock = Clock::Real;
};

// Prints the ratios of the benchmarks run so far; lines whose benchmarks did
// not run (filtered out) are left out.
inline void PrintRatios(const CapturingReporter& reporter, const std::vector<Ratio>& ratios) {
    for (const Ratio& r : ratios) {
        const auto& times = r.clock == Clock::Cpu ? reporter.cpuNanoseconds : reporter.nanoseconds;
        const auto m = times.find(r.measured);
        const auto b = times.find(r.baseline);
        if (m == times.end() || (!r.baseline.empty() && b == times.end()))
            continue;
        const double base = r.baseline.empty() ? r.baselineNanoseconds : b->second;
        const double value = r.speed ? base / m->second : m->second / base;
        const bool ok = r.speed ? value >= r.limit : value <= r.limit;
        std::printf("%-66s %8.4f (%s %.2f) %s\n", r.label.c_str(), value,
                    r.speed ? ">=" : "<=", r.limit, ok ? "ok" : "MISSED");
    }
}

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatios(reporter, ratios);
    benchmark::Shutdown();
    return 0;
}

} // namespace qfa::bench
