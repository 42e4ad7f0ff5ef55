#pragma once
// Deterministic randomness for the physics: a small, fast generator for temporal noise and
// a stateless hash for fixed patterns, so that the same seed always gives the same device.
#include <cstdint>

namespace sim {

class NoiseSource {
public:
  explicit NoiseSource(uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}

  uint64_t Next();
  double Uniform();   // [0, 1)
  // Mean 0, sigma 1, from a table of the normal distribution's quantiles: one generator
  // step serves five samples, which keeps a page of noise cheap.
  double Gaussian();

  // The same value for the same arguments: fixed patterns that survive a restart.
  static double HashUniform(uint64_t seed, uint64_t a, uint64_t b);
  static double HashGaussian(uint64_t seed, uint64_t a, uint64_t b);

private:
  uint64_t state_;
  uint64_t bits_ = 0;
  int bitsLeft_ = 0;
};

}  // namespace sim
