#pragma once
#include <cstdint>

// The limits of the factory analog check, from the INI section "CheckAnalog". A reading
// equal to a limit passes.
struct AnalogCheckLimits {
  int32_t trials = 3;
  int32_t regiMidMin = 0;
  int32_t regiMidMax = 255;
  int32_t regiLeftMin = 0;
  int32_t regiLeftMax = 255;
  int32_t regiRightMin = 0;
  int32_t regiRightMax = 255;
  int32_t ussNoiseMin = 0;
  int32_t ussNoiseMax = 255;

  // Read anew every time: the line may change the INI between scanners.
  static AnalogCheckLimits Load();
};
