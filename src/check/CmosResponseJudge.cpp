/*
 * Counts a plane's columns outside a level range and compares that count with a percentage
 * allowance; a negative percentage allows none.
 */
#include "check/CmosResponseJudge.h"

#include <algorithm>

size_t CountColumnsOutOfRange(std::span<const uint32_t> plane, CmosLevelRange range) {
  return static_cast<size_t>(std::count_if(plane.begin(), plane.end(), [&](uint32_t value) {
    const int64_t v = value;
    return v < range.min || v > range.max;
  }));
}

bool CmosPlaneFails(size_t outOfRange, size_t columns, int rateMaxPercent) {
  // Example: 1000 columns at 5% allow 50, so 51 out-of-range columns fail.
  const int64_t allowed = static_cast<int64_t>(columns) * std::max(rateMaxPercent, 0) / 100;
  return static_cast<int64_t>(outOfRange) > allowed;
}
