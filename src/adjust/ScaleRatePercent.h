#pragma once
#include <cstdint>
#include <string>

// The scale rate (and the user scale) is a 16-bit fixed-point ratio, 32768 = 1.0. People
// read it as the deviation from 1.0 in percent.
class ScaleRatePercent {
public:
  static constexpr uint16_t kUnity = 32768;

  // value × 100 / 32768 − 100.
  static double FromValue(uint16_t value);
  // "%.2f percent".
  static std::string Text(uint16_t value);
  // The nearest value of a percent deviation, held within 0 … 65535.
  static uint16_t ToValue(double percent);
};
