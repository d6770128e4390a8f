#pragma once
// What the native benchmarks share: timing a piece of work and printing the
// median and the slowest of several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace qz::bench {

inline double millisecondsOf(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline void report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-52s median %8.2f ms   max %8.2f ms   (%zu runs)\n", what, times[times.size() / 2],
              times.back(), times.size());
}

}  // namespace qz::bench
