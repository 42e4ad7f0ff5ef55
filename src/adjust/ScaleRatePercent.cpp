/*
 * Converts between the 16-bit scale rate and its percent deviation from 1.0, and formats that
 * deviation as text.
 */
#include "adjust/ScaleRatePercent.h"

#include <cmath>
#include <fmt/format.h>

double ScaleRatePercent::FromValue(uint16_t value) {
  return static_cast<double>(value) * 100.0 / kUnity - 100.0;
}

std::string ScaleRatePercent::Text(uint16_t value) {
  return fmt::format("{:.2f} percent", FromValue(value));
}

uint16_t ScaleRatePercent::ToValue(double percent) {
  // Example: 0.5 percent gives round(100.5 × 32768 / 100) = 32932.
  double value = std::round((percent + 100.0) * kUnity / 100.0);
  if (!(value >= 0.0)) return 0;  // also NaN
  if (value > 65535.0) return 65535;
  return static_cast<uint16_t>(value);
}
