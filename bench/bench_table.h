// What every benchmark shares: medians of repeated runs, and the line format bench/run turns
// into one table. Each figure stands beside its peer or floor, measured in the same run, so
// the table shows ratios that hold from one machine to the next.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The median wall time of runs of work, in milliseconds.
inline double medianMs(int runs, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return median(ms);
}

// One line of the table: the figure, its peer, and the goal for figure / peer.
// Format: FIGURE<TAB>VALUE<TAB>PEER<TAB>PEER VALUE<TAB>UNIT<TAB>GOAL
inline void row(const std::string& figure, double value, const std::string& peer, double peerValue,
                const std::string& unit, const std::string& goal) {
  std::printf("%s\t%.2f\t%s\t%.2f\t%s\t%s\n", figure.c_str(), value, peer.c_str(), peerValue, unit.c_str(), goal.c_str());
  std::fflush(stdout);
}

}  // namespace bench
