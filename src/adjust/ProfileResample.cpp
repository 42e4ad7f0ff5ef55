/*
 * Resamples a profile to a given length by linear interpolation, and treats empty, single-value
 * and same-length input as special cases.
 */
#include "adjust/ProfileResample.h"

#include <algorithm>
#include <cmath>

std::vector<uint32_t> ResampleProfile(const std::vector<uint32_t>& values, size_t count) {
  if (values.size() == count) return values;
  std::vector<uint32_t> out(count, 0);
  if (values.empty() || count == 0) return out;
  if (values.size() == 1 || count == 1) {
    out.assign(count, values.front());
    return out;
  }
  // Endpoints map to endpoints: three values {0, 10, 20} taken to five give a step of 0.5 and the
  // output 0, 5, 10, 15, 20.
  const double step = static_cast<double>(values.size() - 1) / static_cast<double>(count - 1);
  for (size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i) * step;
    // Capping left at size − 2 lets the last x, which is exactly size − 1, use t = 1 without
    // reading past the end.
    const size_t left = std::min(static_cast<size_t>(x), values.size() - 2);
    const double t = x - static_cast<double>(left);
    const double v = values[left] * (1.0 - t) + values[left + 1] * t;
    out[i] = static_cast<uint32_t>(std::lround(v));
  }
  return out;
}
