/*
 * Computes the calibrated thickness estimate and formats it with its inputs for display. Any
 * non-positive input is refused, so the division never sees zero.
 */
#include "adjust/DfdThickness.h"

#include <fmt/format.h>

std::optional<double> DfdThickness::Compute(int32_t calThickness, int32_t calLevel, int32_t level) {
  if (calThickness <= 0 || calLevel <= 0 || level <= 0) return std::nullopt;
  return static_cast<double>(calThickness) * calLevel / level;
}

std::string DfdThickness::Text(int32_t calThickness, int32_t calLevel, int32_t level) {
  std::optional<double> thickness = Compute(calThickness, calLevel, level);
  if (!thickness) return "Illegal Value";
  return fmt::format("{} * {} / {} = {:.1f}[um]", calThickness, calLevel, level, *thickness);
}
