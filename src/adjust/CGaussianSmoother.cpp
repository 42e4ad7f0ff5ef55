/*
 * Smooths a part of values with a Gaussian kernel whose spread depends on the position within the
 * part. BuildKernels must be called once before Smooth, which otherwise throws; after that Smooth
 * rebuilds the kernels by itself when the part length differs from the one they were built for.
 * Mirror supplies the reflected indices that Smooth reads at both ends.
 */
#include "adjust/CGaussianSmoother.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <new>

#include "device/CCmdError.h"

// For each spread s the taps k(1), k(2), ... are kept until exp underflows to 0 or j reaches n,
// and the sum is 1 + 2·Σk; for s = 1, k(1) = exp(-0.5) ≈ 0.607. Entry 0 stays empty and unused,
// because Smooth clamps s to at least 1. On bad_alloc, built_ is cleared and n_ is left as it was.
void CGaussianSmoother::BuildKernels(size_t n) {
  try {
    taps_.assign(kMaxSpread + 1, {});
    sums_.assign(kMaxSpread + 1, 0.0);
    for (int s = 1; s <= kMaxSpread; ++s) {
      std::vector<double>& taps = taps_[static_cast<size_t>(s)];
      const double twoS2 = 2.0 * s * s;
      double sum = 1.0;
      taps.push_back(1.0);
      for (size_t j = 1; j <= n; ++j) {
        const double k = std::exp(-static_cast<double>(j) * static_cast<double>(j) / twoS2);
        if (k == 0.0) break;  // every later tap is 0 as well
        taps.push_back(k);
        sum += 2.0 * k;
      }
      sums_[static_cast<size_t>(s)] = sum;
    }
  } catch (const std::bad_alloc&) {
    built_ = false;
    throw CCmdError(static_cast<uint32_t>(ENOMEM));
  }
  n_ = n;
  built_ = true;
}

// Reflects about both ends with period 2(n-1); for n = 5, position -1 reads index 1, position 5
// reads index 3, and position 9 reads index 1.
size_t CGaussianSmoother::Mirror(long position, size_t n) {
  if (n <= 1) return 0;
  const long period = 2 * static_cast<long>(n - 1);
  long p = position % period;
  if (p < 0) p += period;
  return static_cast<size_t>(p < static_cast<long>(n) ? p : period - p);
}

// p is the integer percentage of the position; for n = 1000 and i = 150, p = 15, so w = 10, and at
// 600 dpi the spread is 600·10/300 = 20. A low resolution can yield 0, which Smooth raises to 1.
int CGaussianSmoother::SpreadAt(size_t i, size_t n, int resolution) {
  const size_t p = n == 0 ? 0 : i * 100 / n;
  const int w = ((p >= 11 && p <= 19) || (p >= 81 && p <= 89)) ? 10 : 11;
  return resolution * w / 300;
}

std::vector<uint32_t> CGaussianSmoother::Smooth(const std::vector<uint32_t>& part, int resolution) {
  if (!built_) throw CCmdError(static_cast<uint32_t>(ENOENT));
  const size_t n = part.size();
  if (n != n_) BuildKernels(n);
  std::vector<uint32_t> out(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const int s = std::clamp(SpreadAt(i, n, resolution), 1, kMaxSpread);
    const std::vector<double>& taps = taps_[static_cast<size_t>(s)];
    const long centre = static_cast<long>(i);
    double sum = static_cast<double>(part[i]);
    for (size_t j = 1; j < taps.size(); ++j) {
      const long d = static_cast<long>(j);
      sum += taps[j] * (static_cast<double>(part[Mirror(centre - d, n)]) + static_cast<double>(part[Mirror(centre + d, n)]));
    }
    // The cast truncates the normalised sum towards zero.
    out[i] = static_cast<uint32_t>(sum / sums_[static_cast<size_t>(s)]);
  }
  return out;
}
