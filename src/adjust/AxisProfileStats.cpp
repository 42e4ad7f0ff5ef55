/*
 * Reduces a stretch of a line profile, cut to the profile's bounds, to its highest level, integer
 * mean and lowest level, and formats these as one log line.
 */
#include "adjust/AxisProfileStats.h"

#include <algorithm>
#include <fmt/format.h>

AxisProfileStats AxisProfileStats::Of(std::span<const uint32_t> profile, long start, long length) {
  AxisProfileStats stats;
  long size = static_cast<long>(profile.size());
  long first = std::max(0L, start);
  long end = length <= 0 ? first : std::min(size, start + length);
  // An empty or fully clipped stretch returns all zeros; e.g. size 100, start −5, length 10 covers
  // columns 0–4, so count is 5.
  if (first >= end) return stats;
  uint64_t sum = 0;
  stats.min = UINT32_MAX;
  for (long i = first; i < end; ++i) {
    uint32_t v = profile[static_cast<size_t>(i)];
    stats.max = std::max(stats.max, v);
    stats.min = std::min(stats.min, v);
    sum += v;
  }
  stats.count = static_cast<size_t>(end - first);
  stats.ave = static_cast<uint32_t>(sum / stats.count);
  return stats;
}

std::string AxisProfileStats::LogText(std::string_view prefix) const {
  return fmt::format("{}max = {:04d}  :  ave = {:04d}  :  min = {:04d}", prefix, max, ave, min);
}
