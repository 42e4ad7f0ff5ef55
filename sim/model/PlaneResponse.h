#pragma once
// How one side's pixels answer light in one colour plane with a given adjustment: the LEDs
// lit for the plane (its own colour, or all three for gray; none for a dark read) at
// their drive levels × LED efficiency × illumination × pixel sensitivity × reflectance,
// limited by the pixel's full well, plus its dark signal; then the front-end register set
// of the plane (green for gray) amplifies it against the pedestal less the offset.
#include <array>
#include <cstddef>

#include "model/AdjustSettings.h"
#include "model/ScanScene.h"
#include "model/SensorPixels.h"
#include "model/TruthProfile.h"

namespace sim {

struct PlaneResponse {
  std::array<double, 3> drive{};  // LED drive × efficiency per colour
  double amplification = 1.0;     // gain curve × gain error
  double input = 0.0;             // pedestal − offset × offset step
  double darkBeyond = 0.0;        // signal of pixels outside the image area (dark only)
  bool connected = true;

  static PlaneResponse Make(const TruthProfile& truth, int side, const SideAdjustment& adjust, int planes, int plane,
                            bool lit);

  // Sensor signal of image pixel j and the light part of it (for photon noise).
  double Signal(const SensorPixels::Row& row, const ReflectanceRow& reflectance, size_t j, double* photo) const {
    *photo = 0.0;
    if (!connected) return 0.0;
    if (j >= row.Size() || j >= reflectance.colour[0].size()) return darkBeyond;
    double light = drive[0] * row.illumination[0][j] * reflectance.colour[0][j] +
                   drive[1] * row.illumination[1][j] * reflectance.colour[1][j] +
                   drive[2] * row.illumination[2][j] * reflectance.colour[2][j];
    light *= row.sensitivity[j];
    *photo = light;
    return (light < row.saturation[j] ? light : row.saturation[j]) + row.dark[j];
  }
  // The front end's output before converter noise, rounding and limits.
  double Level(double signal) const { return amplification * (signal + input); }
};

}  // namespace sim
