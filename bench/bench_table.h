// What every benchmark shares: medians of repeated runs, and the line format bench/run turns
// into one table. Each figure stands beside its peer or floor, measured in the same run, so
// the table shows ratios that hold from one machine to the next.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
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

// A figure to four significant digits, without an exponent: 0.1880, 3.300, 504.4, 1234.
inline std::string fourDigits(double v) {
  const int magnitude = v > 0 ? static_cast<int>(std::floor(std::log10(v))) : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::max(0, 3 - magnitude), v);
  return text;
}

// One line of the table: the figure, its peer, and the goal for figure / peer. The ratio is
// taken from the figures as printed, so small figures keep four significant digits for it.
// Format: FIGURE<TAB>VALUE<TAB>PEER<TAB>PEER VALUE<TAB>UNIT<TAB>GOAL
inline void row(const std::string& figure, double value, const std::string& peer, double peerValue,
                const std::string& unit, const std::string& goal) {
  std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), fourDigits(value).c_str(), peer.c_str(),
              fourDigits(peerValue).c_str(), unit.c_str(), goal.c_str());
  std::fflush(stdout);
}

}  // namespace bench
