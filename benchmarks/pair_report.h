// The ratios of a benchmark program's pairs, printed after its run. A pair is the code measured and a
// baseline doing the same work; both are registered with the same arguments (the size), and each size is
// a pair of its own. Each side's figure is its median over the repetitions of the run (its one run without
// repetitions), kept under that side's own name, so that a pair never compares one benchmark with itself
// or with a standard deviation.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace vr::bench {

struct Pair {
    std::string measured;  // the benchmark function's name, as registered
    std::string baseline;
};

class PairReporter : public benchmark::ConsoleReporter {
public:
    explicit PairReporter(std::vector<Pair> pairs)
        : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular), m_pairs(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            Side& side = m_sides[run.run_name.function_name][run.run_name.args];
            if (run.error_occurred) side.failed = true;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                side.median = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime(), run.time_unit};
            else if (run.run_type == Run::RT_Iteration)
                side.runs.push_back({run.GetAdjustedCPUTime(), run.GetAdjustedRealTime(), run.time_unit});
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line per pair and size: both medians and the ratios measured / baseline of CPU and real time.
    void printPairs() const
    {
        bool header = false;
        for (const Pair& pair : m_pairs) {
            auto measured = m_sides.find(pair.measured);
            auto baseline = m_sides.find(pair.baseline);
            if (measured == m_sides.end() || baseline == m_sides.end()) continue;
            for (const auto& [args, side] : measured->second) {
                auto other = baseline->second.find(args);
                if (other == baseline->second.end()) continue;
                if (!header) {
                    std::printf("\n%-58s %12s %12s %10s %10s\n", "pair (measured / baseline)", "measured", "baseline",
                                "cpu ratio", "real ratio");
                    header = true;
                }
                const std::string name = pair.measured + " / " + pair.baseline + (args.empty() ? "" : " " + args);
                const Figure a = side.figure(), b = other->second.figure();
                if (side.failed || other->second.failed || a.cpu <= 0 || b.cpu <= 0) {
                    std::printf("%-58s %12s\n", name.c_str(), "failed");
                    continue;
                }
                std::printf("%-58s %9.2f %-2s %9.2f %-2s %9.2fx %9.2fx\n", name.c_str(), a.cpu, unitName(a.unit),
                            b.cpu * benchmark::GetTimeUnitMultiplier(a.unit) / benchmark::GetTimeUnitMultiplier(b.unit),
                            unitName(a.unit), a.cpu / b.cpu * scale(a, b), a.real / b.real * scale(a, b));
            }
        }
    }

    // One line per pair: how each side's CPU time grows from the smallest size to the largest, and the
    // measured side's growth over the baseline's.
    void printGrowth() const
    {
        bool header = false;
        for (const Pair& pair : m_pairs) {
            auto measured = m_sides.find(pair.measured);
            auto baseline = m_sides.find(pair.baseline);
            if (measured == m_sides.end() || baseline == m_sides.end() || measured->second.size() < 2) continue;
            const std::string& small = measured->second.begin()->first;
            const std::string& large = measured->second.rbegin()->first;
            auto bSmall = baseline->second.find(small), bLarge = baseline->second.find(large);
            if (bSmall == baseline->second.end() || bLarge == baseline->second.end()) continue;
            if (!header) {
                std::printf("\n%-66s %12s %12s %10s\n", "growth (largest / smallest size)", "measured", "baseline",
                            "ratio");
                header = true;
            }
            const std::string name = pair.measured + " / " + pair.baseline + " " + large + " / " + small;
            const Figure a0 = measured->second.begin()->second.figure(), a1 = measured->second.rbegin()->second.figure();
            const Figure b0 = bSmall->second.figure(), b1 = bLarge->second.figure();
            if (a0.cpu <= 0 || a1.cpu <= 0 || b0.cpu <= 0 || b1.cpu <= 0 || a0.unit != a1.unit || b0.unit != b1.unit) {
                std::printf("%-66s %12s\n", name.c_str(), "failed");
                continue;
            }
            const double grows = a1.cpu / a0.cpu, baseGrows = b1.cpu / b0.cpu;
            std::printf("%-66s %11.2fx %11.2fx %9.2fx\n", name.c_str(), grows, baseGrows, grows / baseGrows);
        }
    }

private:
    struct Figure {
        double cpu = 0, real = 0;
        benchmark::TimeUnit unit = benchmark::kNanosecond;
    };
    struct Side {
        std::vector<Figure> runs;
        Figure median;
        bool failed = false;

        Figure figure() const
        {
            if (median.cpu > 0 || runs.empty()) return median;
            auto middle = [this](double Figure::*field) {
                std::vector<double> v;
                for (const Figure& f : runs) v.push_back(f.*field);
                std::sort(v.begin(), v.end());
                return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
            };
            return {middle(&Figure::cpu), middle(&Figure::real), runs.front().unit};
        }
    };

    // Both sides in the measured side's unit.
    static double scale(const Figure& a, const Figure& b)
    {
        return benchmark::GetTimeUnitMultiplier(b.unit) / benchmark::GetTimeUnitMultiplier(a.unit);
    }
    static const char* unitName(benchmark::TimeUnit u)
    {
        switch (u) {
        case benchmark::kSecond: return "s";
        case benchmark::kMillisecond: return "ms";
        case benchmark::kMicrosecond: return "us";
        default: return "ns";
        }
    }

    // Sizes in numeric order: a shorter number is a smaller one.
    struct BySize {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };

    std::vector<Pair> m_pairs;
    std::map<std::string, std::map<std::string, Side, BySize>> m_sides;  // function name -> arguments -> figures
};

// The whole main of a benchmark program with pairs; with `growth`, how each side grows with the size too.
inline int runWithPairs(int argc, char** argv, std::vector<Pair> pairs, bool growth = false)
{
    // The benchmark library reads its flags ("--benchmark_min_time=0.01") and this report writes its figures
    // through the C library, which follows the locale the toolkit took from the environment when the program
    // made its application: figures are read and written the C locale's way whatever the person's locale.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PairReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printPairs();
    if (growth) reporter.printGrowth();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

}  // namespace vr::bench
