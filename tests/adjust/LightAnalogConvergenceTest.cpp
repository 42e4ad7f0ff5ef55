// The light and analog adjustments against the in-process virtual scanner: from the
// device as shipped and from devices whose physics are off, each adjustment reaches its
// targets, and the values it leaves are the ones the device then holds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "adjust/AdjustedValues.h"
#include "adjust/AnalogChannels.h"
#include "adjust/CAdjustReader.h"
#include "adjust/CAnaproAdjustment.h"
#include "adjust/CLightAdjustment.h"
#include "scan/ScanCodes.h"
#include "support/VirtualScannerFixture.h"
#include "model/AnalogFrontEnd.h"

namespace {

using testsupport::VirtualScannerFixture;

struct Device {
  const char* name;
  const char* truth;  // hidden physics of the virtual scanner
};

const Device kDevices[] = {
    {"healthy", "{}"},
    {"weak_leds_and_gain_spread",
     R"({"front":{"ledEfficiency":[0.075,0.10,0.065]},"back":{"ledEfficiency":[0.09,0.12,0.08]},)"
     R"("frontEnd":{"pedestal":70,"gainError":{"front":[1.03,1.03,1.03],"back":[0.97,0.97,0.97]}}})"},
    {"dark_heavy_bright_leds",
     R"({"front":{"ledEfficiency":[0.9,1.2,0.8],"darkLevel":30},"back":{"darkLevel":25}})"},
};

// What one offset register step moves the converter's output at a gain: the finest a dark
// level can be placed (front-end spread of the devices above included).
double OffsetStepCounts(int gain) { return sim::AnalogFrontEnd::Amplification(gain) * 100.0 / 39.0 * 1.03; }

// A dark level placed on 10 by one correction: never clipped at 0 and at most one offset
// step (plus converter noise) away.
void ExpectDarkOnTarget(uint32_t dark, int gain, const char* side) {
  EXPECT_GT(dark, 0u) << side << ": the dark level is clipped";
  EXPECT_NEAR(dark, 10.0, OffsetStepCounts(gain) + 3) << side << " at gain " << gain;
}

class LightAnalogConvergence : public VirtualScannerFixture, public ::testing::WithParamInterface<Device> {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    const std::string truthFile = File("truth.json").string();
    std::ofstream(truthFile) << GetParam().truth;
    sim::SimConfig config;
    config.truthPath = truthFile;
    Plug(config);
    OpenScanner();
    tagSETTING& r = scanner_->Record();
    r.xResolution = r.yResolution = 300;
    r.samplesPerPixel = 1;
    r.bitsPerSample = 12;
    // A deliberately wrong start: LEDs at a quarter of the shipped drive, gains far off.
    for (int i = 0; i < 3; ++i) r.frontLed[i] = r.backLed[i] = 290;
    analog::SetChannelGain(*scanner_, analog::kFrontAndFBRed, 200);
    analog::SetChannelGain(*scanner_, analog::kBackAndFBBlueGrayEven, 3);
  }

  // The dark and the lit profile (front, back) of one read with the record as it is now.
  std::pair<CSumBuf, CSumBuf> Read(int32_t scanKind) {
    tagSETTING saved = scanner_->Record();
    scanner_->Record().scanKind = scanKind;
    CSumBuf profile;
    CAdjustReader(*scanner_).ReadScanProfile(profile);
    scanner_->Record() = saved;
    return profile.SplitHalves();
  }

  // Hands the result to the device and checks that the device reports the record's values.
  void ExpectDeviceTakesResult(bool adjustedLeds) {
    const CCDB_AdjustData held = WriteAdjustedValues(*scanner_, adjustedLeds);
    const tagSETTING& r = scanner_->Record();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(held.Get8(i), r.gain[0][analog::kGroupFrontRgb + i]);
      EXPECT_EQ(held.Get8(20 + i), r.gain[0][analog::kGroupBackRgb + i]);
      EXPECT_EQ(held.Get8(4 + i), r.offset[0][analog::kGroupFrontRgb + i]);
      EXPECT_EQ(held.Get8(24 + i), r.offset[0][analog::kGroupBackRgb + i]);
      EXPECT_EQ(held.Get16(8 + 2 * i), r.frontLed[i]);
      EXPECT_EQ(held.Get16(28 + 2 * i), r.backLed[i]);
    }
  }
};

// The lamp and analog adjustment: after its last step the dark level sits at 10 and the
// white above dark at "GainTarget" (3000), on both sides.
TEST_P(LightAnalogConvergence, LampAndAnalogReachDarkAndWhiteTargets) {
  ASSERT_TRUE(CAnaproAdjustment(*scanner_).AdjustLampAnapro());
  const tagSETTING& r = scanner_->Record();
  EXPECT_EQ(r.duplex, 1);
  ExpectDeviceTakesResult(false);

  const auto [darkFront, darkBack] = Read(255);
  ExpectDarkOnTarget(darkFront.Min().value, r.gain[0][0], "front");
  ExpectDarkOnTarget(darkBack.Min().value, r.gain[0][1], "back");
  const CLightAdjustment::Levels white =
      CLightAdjustment(*scanner_).GetLevel(CLightAdjustment::LevelKind::kCurrent);
  EXPECT_NEAR(white.front, 3000, 3000 * 3 / 100) << "gain " << int(r.gain[0][0]);
  EXPECT_NEAR(white.back, 3000, 3000 * 3 / 100) << "gain " << int(r.gain[0][1]);
}

// The per-mode LED search brings each colour's LED, alone at the default gain, to its row's
// target above black; the Anapro adjustment then finds gains that put the white at 3685 on
// the first offset and the dark at 10 with the final offset.
TEST_P(LightAnalogConvergence, LedSearchThenAnaproReachTheirTargets) {
  CLightAdjustment light(*scanner_);
  light.LEDAdjustment();
  const CLEDAdjustment& rows = light.Rows();
  const auto [blackFront, blackBack] = light.BlackLevels();
  const uint16_t adjustedFront[3] = {scanner_->Extras().adjustedFrontLed[0], scanner_->Extras().adjustedFrontLed[1],
                                     scanner_->Extras().adjustedFrontLed[2]};
  const uint16_t adjustedBack[3] = {scanner_->Extras().adjustedBackLed[0], scanner_->Extras().adjustedBackLed[1],
                                    scanner_->Extras().adjustedBackLed[2]};
  // Red and green (blue aims at level 1 in gray); each LED lit alone.
  for (int row : {CLEDAdjustment::kRed, CLEDAdjustment::kGreen}) {
    tagSETTING& r = scanner_->Record();
    for (int i = 0; i < 6; ++i) r.frontLed[i] = r.backLed[i] = 0;
    r.frontLed[row] = adjustedFront[row];
    r.backLed[row] = adjustedBack[row];
    const auto [front, back] = Read(253);
    const double frontTarget = rows.GetFrontTarget(row);
    const double backTarget = rows.GetBackTarget(row);
    EXPECT_NEAR(front.Max().value - double(blackFront), frontTarget, frontTarget * 0.06) << "row " << row;
    EXPECT_NEAR(back.Max().value - double(blackBack), backTarget, backTarget * 0.06) << "row " << row;
  }

  CAnaproAdjustment anapro(*scanner_);
  anapro.AnaproAdjustment();
  tagSETTING& r = scanner_->Record();
  EXPECT_LE(anapro.LastGainPasses(), 4);
  EXPECT_EQ(0, std::memcmp(r.gain[0], r.gain[1], tagSETTING::kGroupBytes)) << "saved and live gains agree";
  EXPECT_EQ(0, std::memcmp(r.offset[0], r.offset[1], tagSETTING::kGroupBytes)) << "saved and live offsets agree";
  EXPECT_EQ(r.gain[2][0], r.gain[0][0]) << "the gray mode's gains are kept";
  ExpectDeviceTakesResult(true);

  const auto [darkFront, darkBack] = Read(255);
  ExpectDarkOnTarget(darkFront.Min().value, r.gain[0][0], "front");
  ExpectDarkOnTarget(darkBack.Min().value, r.gain[0][1], "back");

  // The white the gain search aimed at: adjusted LEDs, the searched gains, the first offset.
  const tagSETTING finalRecord = r;
  for (int i = 0; i < 6; ++i) {
    r.frontLed[i] = scanner_->Extras().adjustedFrontLed[i];
    r.backLed[i] = scanner_->Extras().adjustedBackLed[i];
  }
  analog::SetChannelOffset(*scanner_, analog::kFrontAndFBRed, 10);
  analog::SetChannelOffset(*scanner_, analog::kBackAndFBBlueGrayEven, 10);
  const auto [whiteFront, whiteBack] = Read(253);
  EXPECT_NEAR(whiteFront.Max().value, 3685, 3685 * 3 / 100) << "gain " << int(finalRecord.gain[0][0]);
  EXPECT_NEAR(whiteBack.Max().value, 3685, 3685 * 3 / 100) << "gain " << int(finalRecord.gain[0][1]);
}

INSTANTIATE_TEST_SUITE_P(Devices, LightAnalogConvergence, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

}  // namespace
