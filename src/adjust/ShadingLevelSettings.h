#pragma once
#include <cstdint>

// The limits of the shading step's level checks and of the sensor connect check, read
// afresh from the scanner's settings section each time (defaults when absent).
struct ShadingLevelSettings {
  int32_t blackCheck = 1;
  int32_t blackMin = 1;
  int32_t blackMax = 8190;
  int32_t whiteCheck = 1;
  int32_t whiteMin = 100;
  int32_t whiteMax = 8190;
  int32_t ignorePixelsFront = 0;
  int32_t ignorePixelsBack = 0;
  int32_t whiteTarget = 4094;

  static ShadingLevelSettings Load();
};

struct ConnectCheckSettings {
  int32_t ledValue = 8191;
  int32_t levelMinFeeder = 1200;

  static ConnectCheckSettings Load();
};
