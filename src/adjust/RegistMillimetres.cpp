/*
 * Converts registration values between millimetres and 600-dpi dots, and parses and formats the
 * millimetre text.
 */
#include "adjust/RegistMillimetres.h"

#include <cmath>
#include <fmt/format.h>

#include "app/DecimalMillimetres.h"

std::optional<int16_t> RegistMillimetres::ToDots(double millimetres) {
  // 1.5 mm gives 9000 / 254 = 35.43, which is stored as 35. A NaN fails both comparisons and
  // yields nullopt.
  double dots = std::round(millimetres * 600.0 * 10.0 / 254.0);
  if (!(dots >= INT16_MIN && dots <= INT16_MAX)) return std::nullopt;
  return static_cast<int16_t>(dots);
}

std::optional<int16_t> RegistMillimetres::ParseDots(std::string_view text) {
  // Read exactly as a decimal first, so "0.1" is one tenth and not a binary neighbour.
  std::optional<int64_t> micrometres = ParseMillimetresAsMicrometres(text);
  if (!micrometres) return std::nullopt;
  return ToDots(static_cast<double>(*micrometres) / 1000.0);
}

double RegistMillimetres::ToMillimetres(int32_t dots) { return dots * 254.0 / 6000.0; }

std::string RegistMillimetres::Text(int32_t dots) {
  std::string text = fmt::format("{:.1f}", ToMillimetres(dots));
  // −1 dot is −0.042 mm, which formats as "-0.0" and is shown as "0.0".
  return text == "-0.0" ? "0.0" : text;
}
