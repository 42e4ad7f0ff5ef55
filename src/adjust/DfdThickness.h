#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The double-feed dialog's thickness estimate. The ultrasonic level that passes a sheet
// falls as the sheet gets thicker, so a sheet of known thickness and its level calibrate
// the rest: thickness = calibration thickness × calibration level / measured level.
class DfdThickness {
public:
  // nullopt when a value cannot be used (a calibration value or the level not positive).
  static std::optional<double> Compute(int32_t calThickness, int32_t calLevel, int32_t level);
  // "%d * %d / %d = %0.1f[um]", or "Illegal Value".
  static std::string Text(int32_t calThickness, int32_t calLevel, int32_t level);
};
