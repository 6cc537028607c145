// The program's one random generator: seeded from the clock at start-up, or fixed with
// --seed so that scripted runs repeat.
#pragma once

#include <cstdint>
#include <random>

namespace core {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // A uniform whole number from 0 to n - 1; 0 when n < 1.
  int operator()(int n) {
    if (n < 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
  }
  void reseed(std::uint64_t seed) { engine_.seed(seed); }

 private:
  std::mt19937_64 engine_;
};

std::uint64_t clockSeed();

}  // namespace core
