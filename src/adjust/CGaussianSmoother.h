#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The position-dependent Gaussian smoothing of reference light ratios. For every spread s
// from 1 to 199 a kernel k(j) = exp(-j^2 / (2 s^2)), j = -n..n, with its sum; each output is
// the kernel-weighted sum of the input (mirrored at both ends, back and forth) divided by
// that sum, truncated. The spread follows the position: 10 dots (at 300 dpi) over the
// stretches 11-19 % and 81-89 % of the part, 11 elsewhere, scaled with the resolution.
class CGaussianSmoother {
public:
  static constexpr int kMaxSpread = 199;

  // Builds the kernels for parts of n values (kept until n changes). Throws CCmdError with
  // the system error code when there is no memory for them.
  void BuildKernels(size_t n);
  // The smoothed part. Throws CCmdError (ENOENT) when the kernels were never built, and
  // builds them anew for a part of another length.
  std::vector<uint32_t> Smooth(const std::vector<uint32_t>& part, int resolution);

  static int SpreadAt(size_t i, size_t n, int resolution);
  // The index an out-of-range position reads, mirrored without repeating the end value.
  static size_t Mirror(long position, size_t n);

private:
  size_t n_ = 0;
  bool built_ = false;
  // taps_[s] holds k(0), k(1), ... up to the last tap that is not exactly 0 (beyond it the
  // kernel contributes nothing); sums_[s] = S(s).
  std::vector<std::vector<double>> taps_;
  std::vector<double> sums_;
};
