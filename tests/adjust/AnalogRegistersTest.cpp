// Register arithmetic of the analog front end, checked against the virtual scanner's own
// front-end curve.
#include <gtest/gtest.h>

#include <cmath>

#include "adjust/AnalogRegisters.h"
#include "model/AnalogFrontEnd.h"

namespace {

struct OffsetCase {
  int level, gain, offset, target, expected;
};

TEST(AnalogRegisters, OffsetRegisterCases) {
  const OffsetCase cases[] = {
      {10, 0, 20, 10, 20},      // at the target nothing changes
      {112, 0, 0, 10, 21},      // (102 x 351 x 156) / 262400 = 21.28
      {320, 212, 10, 10, 23},   // (310 x 139 x 156) / 516800 = 13.0
      {0, 0, 0, 10, 0},         // below zero is held at 0
      {4095, 0, 250, 10, 255},  // above 255 is held at 255
      {5, 0, 20, 10, 19},       // a negative correction truncates toward zero (-1.04 -> -1)
  };
  for (const OffsetCase& c : cases)
    EXPECT_EQ(GetOffsetRegister(c.level, c.gain, c.offset, c.target), c.expected)
        << c.level << " " << c.gain << " " << c.offset << " " << c.target;
}

TEST(AnalogRegisters, GainRegisterKeepsTheGainAtTheTarget) {
  for (int gain = 0; gain <= 255; gain += 15) EXPECT_EQ(GetGainRegister(3000, gain, 3000), gain);
  EXPECT_EQ(GetGainRegister(10, 200, 4000), 255);  // far too dark: held at 255
  EXPECT_EQ(GetGainRegister(4095, 0, 100), 0);     // far too bright: held at 0
  EXPECT_EQ(GainCorrection(0, 77, 0), 77);         // no information, no change
}

// One correction from any gain lands within one register step of the target on the
// device's front end, and one offset correction lands within a level of a few counts.
TEST(AnalogRegisters, CorrectionsLandOnTheFrontEndsTarget) {
  const double pedestal = 48.0;
  const double step = 100.0 / 39.0;
  for (int gain : {0, 1, 35, 120, 200}) {
    for (double signal : {150.0, 400.0, 900.0}) {
      const double level = sim::AnalogFrontEnd::Level(signal, pedestal, step, gain, 10, 1.0);
      if (level >= 4095) continue;
      const int target = 3685;
      const long next = GainCorrection(std::lround(level), gain, target);
      if (next < 0 || next > 254) continue;
      const double reached = sim::AnalogFrontEnd::Level(signal, pedestal, step, static_cast<uint8_t>(next), 10, 1.0);
      const double above = sim::AnalogFrontEnd::Level(signal, pedestal, step, static_cast<uint8_t>(next + 1), 10, 1.0);
      EXPECT_LE(reached, target + 1) << gain << " " << signal;
      EXPECT_GE(above, target - 1) << gain << " " << signal;
    }
  }
  for (int gain : {0, 62, 200}) {
    const double dark = 60.0;
    const double level = sim::AnalogFrontEnd::Level(dark, pedestal, step, gain, 0, 1.0);
    const int offset = GetOffsetRegister(static_cast<int>(std::lround(level)), gain, 0, 10);
    const double reached = sim::AnalogFrontEnd::Level(dark, pedestal, step, gain, offset, 1.0);
    // One offset step is worth amplification x 100/39 counts.
    EXPECT_NEAR(reached, 10.0, sim::AnalogFrontEnd::Amplification(gain) * step) << gain;
  }
}

}  // namespace
