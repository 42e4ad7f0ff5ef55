/*
 * Builds one side's response for one plane from the truth profile and that side's adjustment.
 * Colour planes use their own front-end register and gray uses kGrayRegister.
 */
#include "model/PlaneResponse.h"

#include "model/AnalogFrontEnd.h"

namespace sim {

PlaneResponse PlaneResponse::Make(const TruthProfile& truth, int side, const SideAdjustment& adjust, int planes,
                                  int plane, bool lit) {
  PlaneResponse response;
  const SideTruth& sensor = truth.sides[side];
  const size_t reg = planes == 3 ? static_cast<size_t>(plane) : AdjustSettings::kGrayRegister;
  for (size_t c = 0; c < 3; ++c) {
    // In colour only the plane's own LED contributes and in gray all three do. With lit false none
    // do, so only the dark signal and input remain.
    const bool on = lit && (planes != 3 || c == static_cast<size_t>(plane));
    response.drive[c] = on ? adjust.led[c] * sensor.ledEfficiency[c] : 0.0;
  }
  response.amplification = AnalogFrontEnd::Amplification(adjust.gain[reg]) * truth.frontEnd.gainError[side][reg];
  response.input = truth.frontEnd.pedestal - truth.frontEnd.offsetStep * adjust.offset[reg];
  response.connected = sensor.connected;
  response.darkBeyond = sensor.darkLevel;
  return response;
}

}  // namespace sim
