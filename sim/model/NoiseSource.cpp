/*
 * Supplies deterministic random numbers in two forms. A counter generator advances its state by a
 * fixed step and scrambles it with Mix; stateless hash functions combine a seed with two
 * coordinates. Gaussian draws from a precomputed 4096-entry table of normal quantiles, while
 * HashGaussian sums four hashed uniforms.
 */
#include "model/NoiseSource.h"

#include <array>
#include <cmath>

namespace sim {

namespace {

uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits and scales them into [0, 1), so the result never reaches 1.
double ToUnit(uint64_t bits) { return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0); }

// Four uniforms summed have variance 1/3; scaled to sigma 1 and never beyond +-3.46.
constexpr double kSumScale = 1.7320508075688772;

constexpr int kTableBits = 12;

// Inverse of the standard normal distribution (Acklam's rational approximation).
double NormalQuantile(double p) {
  static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                             1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                             6.680131188771972e+01,  -1.328068155288572e+01};
  static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                             3.754408661907416e+00};
  if (p < 0.02425) {
    const double q = std::sqrt(-2 * std::log(p));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  // The upper tail reuses the lower tail's formula by symmetry.
  if (p > 1 - 0.02425) return -NormalQuantile(1 - p);
  const double q = p - 0.5, r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

const std::array<double, 1 << kTableBits>& QuantileTable() {
  static const auto table = [] {
    std::array<double, 1 << kTableBits> t{};
    // Entry i holds the quantile at the centre of the i-th of 4096 equal probability bins, so no
    // entry is infinite. The table is built once, on first use.
    for (size_t i = 0; i < t.size(); ++i) t[i] = NormalQuantile((i + 0.5) / t.size());
    return t;
  }();
  return table;
}

}  // namespace

uint64_t NoiseSource::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  return Mix(state_);
}

double NoiseSource::Uniform() { return ToUnit(Next()); }

double NoiseSource::Gaussian() {
  // A generator step gives 60 usable bits, enough for five 12-bit indices; the four leftover bits
  // are discarded.
  if (bitsLeft_ < kTableBits) {
    bits_ = Next();
    bitsLeft_ = 60;
  }
  const size_t index = static_cast<size_t>(bits_ & ((1u << kTableBits) - 1));
  bits_ >>= kTableBits;
  bitsLeft_ -= kTableBits;
  return QuantileTable()[index];
}

double NoiseSource::HashUniform(uint64_t seed, uint64_t a, uint64_t b) {
  return ToUnit(Mix(Mix(seed * 0x9E3779B97F4A7C15ull + a) + b * 0xD6E8FEB86659FD93ull));
}

double NoiseSource::HashGaussian(uint64_t seed, uint64_t a, uint64_t b) {
  double sum = 0.0;
  // Each output uses the four first coordinates a*4 to a*4+3, so neighbouring a values never share
  // uniforms. The sum's mean is 2, hence the shift.
  for (uint64_t k = 0; k < 4; ++k) sum += HashUniform(seed, a * 4 + k, b);
  return (sum - 2.0) * kSumScale;
}

}  // namespace sim
