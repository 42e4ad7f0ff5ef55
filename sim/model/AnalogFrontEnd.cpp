/*
 * Models the front end's transfer. Level gives the unrounded output, while Convert adds converter
 * noise, rounds, and limits the result to the 12-bit range, so a level of −20 reads 0 and a level
 * of 5000 reads 4095.
 */
#include "model/AnalogFrontEnd.h"

#include <algorithm>
#include <cmath>

namespace sim {

double AnalogFrontEnd::Amplification(uint8_t gain) { return (656.0 + 3.0 * gain) / (351.0 - gain); }

double AnalogFrontEnd::Level(double signal, double pedestal, double offsetStep, uint8_t gain, uint8_t offset,
                             double gainError) {
  return Amplification(gain) * gainError * (signal + pedestal - offsetStep * offset);
}

uint16_t AnalogFrontEnd::Convert(double signal, double pedestal, double offsetStep, uint8_t gain, uint8_t offset,
                                 double gainError, double converterNoise) {
  const double level = Level(signal, pedestal, offsetStep, gain, offset, gainError) + converterNoise;
  return static_cast<uint16_t>(std::clamp(std::lround(level), 0L, static_cast<long>(kFullScale)));
}

}  // namespace sim
