#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Registration values are kept by the scanner as signed 16-bit counts of 600-dpi dots and
// edited by people in millimetres with one decimal.
class RegistMillimetres {
public:
  // mm × 600 × 10 / 254, rounded to the nearest dot. nullopt when the result does not fit
  // the scanner's signed 16-bit field.
  static std::optional<int16_t> ToDots(double millimetres);
  // The typed text ("1.5", " -2 "); nullopt for anything that is not a plain decimal number
  // or does not fit.
  static std::optional<int16_t> ParseDots(std::string_view text);
  static double ToMillimetres(int32_t dots);
  // "%.1f".
  static std::string Text(int32_t dots);
};
