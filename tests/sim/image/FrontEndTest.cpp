// The sensor and analog front end as the adjustments meet them: the offset register lowers
// the dark level by a fixed input step times the amplification, the amplification follows
// (656 + 3g) / (351 − g), the light grows with the LED drive, the converter stops at 4095,
// and each colour plane is lit by its own LED.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "ScanBench.h"
#include "ToolAdjustments.h"
#include "model/AnalogFrontEnd.h"

namespace {

using simtest::AdjustRecord;
using simtest::ScanBench;

double Mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); }

double Amplification(int g) { return (656.0 + 3.0 * g) / (351.0 - g); }

TEST(FrontEnd, AmplificationFollowsTheRegisterCurve) {
  for (int g : {0, 1, 35, 100, 200, 255}) {
    EXPECT_NEAR(sim::AnalogFrontEnd::Amplification(static_cast<uint8_t>(g)), Amplification(g), 1e-12) << g;
  }
}

TEST(FrontEnd, DarkLevelFollowsOffsetAndGainRegisters) {
  ScanBench bench;
  struct Case {
    uint8_t gain, offset;
  } cases[] = {{0, 0}, {0, 10}, {0, 20}, {60, 10}, {120, 10}};
  std::vector<double> front;
  for (const Case& c : cases) {
    AdjustRecord record;
    record.SetSide(0, c.gain, c.offset, 0, 0, 0);
    record.SetSide(1, c.gain, c.offset, 0, 0, 0);
    bench.WriteAdjust(record);
    front.push_back(Mean(bench.AdjustmentProfile(255, 300, 2, false)[0][0]));
  }
  // Dark input of this device: pedestal 48 + dark signal 12, offset step 100/39.
  const double step = 100.0 / 39.0;
  EXPECT_NEAR(front[0], Amplification(0) * 60.0, 2.0);
  EXPECT_NEAR(front[0] - front[1], Amplification(0) * 10 * step, 1.0);
  EXPECT_NEAR(front[1] - front[2], Amplification(0) * 10 * step, 1.0);
  EXPECT_NEAR(front[3] / front[1], Amplification(60) / Amplification(0), 0.02);
  EXPECT_NEAR(front[4] / front[1], Amplification(120) / Amplification(0), 0.02);
}

TEST(FrontEnd, LightGrowsWithDriveUntilTheConverterSaturates) {
  ScanBench bench;
  auto whiteMean = [&](uint16_t led, uint8_t gain) {
    AdjustRecord record;
    record.SetSide(0, gain, 20, 0, led, 0);
    record.SetSide(1, gain, 20, 0, led, 0);
    bench.WriteAdjust(record);
    const auto lit = bench.AdjustmentProfile(254, 300, 2, false)[0][0];
    const auto dark = bench.AdjustmentProfile(255, 300, 2, false)[0][0];
    return Mean(lit) - Mean(dark);
  };
  const double one = whiteMean(1000, 0);
  const double two = whiteMean(2000, 0);
  EXPECT_GT(one, 200.0);
  EXPECT_NEAR(two / one, 2.0, 0.03) << "green light is linear in the drive";
  // Far too much light at high gain: every pixel at full scale.
  bench.WriteAdjust([] {
    AdjustRecord r;
    r.SetSide(0, 200, 0, 8191, 8191, 8191);
    r.SetSide(1, 200, 0, 8191, 8191, 8191);
    return r;
  }());
  const auto saturated = bench.AdjustmentProfile(254, 300, 2, false);
  for (double v : saturated[0][0]) ASSERT_EQ(v, 4095.0);
}

TEST(FrontEnd, EachColourPlaneIsLitByItsOwnLed) {
  ScanBench bench;
  for (int lit = 0; lit < 3; ++lit) {
    SCOPED_TRACE(lit);
    AdjustRecord record;
    std::array<uint16_t, 3> led{0, 0, 0};
    led[lit] = 3000;
    record.SetSide(0, 40, 20, led[0], led[1], led[2]);
    record.SetSide(1, 40, 20, 0, 0, 0);  // the back stays dark
    bench.WriteAdjust(record);
    const auto profile = bench.AdjustmentProfile(254, 300, 2, true);
    for (int plane = 0; plane < 3; ++plane) {
      const double front = Mean(profile[0][plane]);
      if (plane == lit) {
        EXPECT_GT(front, 1000.0);
      } else {
        EXPECT_LT(front, 100.0) << "plane " << plane;
      }
      EXPECT_LT(Mean(profile[1][plane]), 100.0) << "back plane " << plane;
    }
  }
}

TEST(FrontEnd, DarkReadsKeepTheLightsOff) {
  ScanBench bench;
  AdjustRecord record;
  record.SetSide(0, 40, 20, 8191, 8191, 8191);
  record.SetSide(1, 40, 20, 8191, 8191, 8191);
  bench.WriteAdjust(record);
  const auto dark = bench.AdjustmentProfile(255, 300, 2, false);
  EXPECT_LT(Mean(dark[0][0]), 150.0);
  EXPECT_LT(Mean(dark[1][0]), 150.0);
}

TEST(FrontEnd, RegisterFormulasConvergeInOneStep) {
  // The lamp and analog adjustment's single corrections land on their targets: dark at 10,
  // white at 3000 (the register formulas model this very front end).
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "gray");
    ScanBench bench;
    simtest::LampAnaproAdjustment adjustment(bench, colour);
    adjustment.Run();
    const auto white = adjustment.CurrentLevel();
    EXPECT_NEAR(white.front, 3000, 45);
    EXPECT_NEAR(white.back, 3000, 45);
    const auto dark = adjustment.DarkMinimum();
    EXPECT_GE(dark.front, 2);
    EXPECT_LE(dark.front, 20);
    EXPECT_GE(dark.back, 2);
    EXPECT_LE(dark.back, 20);
  }
}

}  // namespace

namespace {

TEST(FrontEnd, SavedLightDataBecomesTheAdjustmentInUse) {
  ScanBench bench;
  AdjustRecord first;
  first.SetSide(0, 10, 20, 1000, 1000, 1000);
  first.SetSide(1, 10, 20, 1000, 1000, 1000);
  bench.WriteAdjust(first);
  const std::vector<uint8_t> readAdjust{0xE0, 0, 0, 0, 0, 3, 0, 0, 40, 0};
  struct Case {
    const char* what;
    uint16_t led;
    bool loaded;
  } cases[] = {{"a loadable record", 2500, true}, {"LED drive beyond 8191", 9000, false}};
  std::vector<uint8_t> inUse = first.Bytes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdjustRecord saved;
    saved.SetSide(0, 50, 15, c.led, c.led, c.led);
    saved.SetSide(1, 50, 15, 2500, 2500, 2500);
    std::vector<uint8_t> light = saved.Bytes();
    light.resize(176, 0x5A);  // the rest of the light data is the tool's own
    ASSERT_TRUE(bench.client.Out(simtest::Client::Vendor(0x1F, 0, 176), light).good);
    EXPECT_EQ(bench.client.In(simtest::Client::Vendor(0x1E, 0, 176), 176).data, light);
    if (c.loaded) inUse = saved.Bytes();
    EXPECT_EQ(bench.client.In(readAdjust, 40).data, inUse);
  }
}

}  // namespace
