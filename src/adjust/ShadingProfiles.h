#pragma once
#include <array>
#include <cstdint>

#include "adjust/CSumBuf.h"

// What the shading step of one scan mode leaves behind: the dark profile, the stored copies
// of the dark and of the raw white profile (the ones the adjustment data file takes), the
// dark-corrected white planes (red, green, blue; a gray profile uses the first) and the
// white correction coefficients (8.8 fixed point) for inspection.
struct ShadingProfiles {
  CSumBuf dark;
  CSumBuf storedDark;
  CSumBuf storedWhite;
  std::array<CSumBuf, 3> whitePlanes;
  CSumBuf whiteCoefficients;

  // The mode the profiles were taken in.
  bool colour = false;
  bool feeder = true;
  uint16_t xResolution = 0;
};
