// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A console reporter that also keeps each benchmark's mean real time, so a program can print how
// many times faster our code ran than a peer in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                std::string name = run.benchmark_name();
                name = name.substr(0, name.find('/'));
                m_ms[name] = run.GetAdjustedRealTime() * unitToMs(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ours vs peer: peer-time / our-time ×" for each pair, and whether it meets `goal`.
    void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs, double goal) const
    {
        std::printf("\nratios (peer time / our time, goal >= %gx):\n", goal);
        for (const auto& [ours, peer] : pairs) {
            const auto a = m_ms.find(ours);
            const auto b = m_ms.find(peer);
            if (a == m_ms.end() || b == m_ms.end() || a->second <= 0) {
                std::printf("  %s vs %s: not measured\n", ours.c_str(), peer.c_str());
                continue;
            }
            const double ratio = b->second / a->second;
            std::printf("  %-28s %8.3f ms  vs %-28s %8.3f ms  = %6.1fx %s\n", ours.c_str(), a->second, peer.c_str(),
                        b->second, ratio, ratio >= goal ? "(meets goal)" : "(BELOW GOAL)");
        }
    }

private:
    static double unitToMs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1.0;
        case benchmark::kSecond:
            return 1e3;
        }
        return 1.0;
    }

    std::map<std::string, double> m_ms;
};

}  // namespace benchsupport
