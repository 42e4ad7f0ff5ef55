#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Highest, mean and lowest level over a stretch of a line profile, as the axis dialog logs
// them.
struct AxisProfileStats {
  uint32_t max = 0;
  uint32_t ave = 0;
  uint32_t min = 0;
  size_t count = 0;  // columns the stretch really covered (0: none, all values 0)

  // Columns start … start + length − 1, cut to the profile.
  static AxisProfileStats Of(std::span<const uint32_t> profile, long start, long length);
  // "<prefix>max = %04d  :  ave = %04d  :  min = %04d" (prefix "", "Left " or "Right ").
  std::string LogText(std::string_view prefix = {}) const;
};
