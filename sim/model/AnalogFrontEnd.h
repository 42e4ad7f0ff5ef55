#pragma once
// The analog front end between an image sensor and the converter: an offset register that
// pulls the input down in fixed steps, a gain register whose amplification follows
// (656 + 3g) / (351 - g), and a 12-bit converter that saturates at 4095.
#include <cstdint>

namespace sim {

class AnalogFrontEnd {
public:
  static constexpr int kFullScale = 4095;

  // Amplification of gain register value g (about 1.87 at 0, 8.3 at 200, 331 at 255).
  static double Amplification(uint8_t gain);

  // The converter's output for a sensor signal (sensor units, dark signal included):
  // amplification × gain error × (signal + pedestal − offset × offset step) + converter
  // noise, rounded and held within 0 … 4095.
  static uint16_t Convert(double signal, double pedestal, double offsetStep, uint8_t gain, uint8_t offset,
                          double gainError, double converterNoise);
  // The same without rounding or limits, for predictions.
  static double Level(double signal, double pedestal, double offsetStep, uint8_t gain, uint8_t offset,
                      double gainError);
};

}  // namespace sim
