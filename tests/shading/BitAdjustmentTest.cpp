// The shading step against the virtual scanner: level checks on healthy and broken
// sensors, the values the record ends with, the dumps and the data the adjustment file
// carries into the scanner.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>

#include "ShadingDeviceFixture.h"
#include "adjust/AdjustTextDump.h"
#include "adjust/AdoptDeviceAdjustment.h"
#include "adjust/CBitAdjustment.h"
#include "adjust/ShadingMath.h"
#include "firmware/CAdjustDataWriter.h"
#include "firmware/WriteAdjustDataToScanner.h"
#include "scan/TextDump.h"
#include "support/ScopedEnv.h"

namespace shadingtest {
namespace {

// Image pixels of one side at 300 dpi.
constexpr size_t kSidePixels = 2552;

// RunShading adopts the device's own adjustment, builds a fresh CBitAdjustment and runs it. It
// turns a CCmdError into its text and returns an empty string on a pass. Bit() dereferences the
// object that RunShading built, so it may only be called after RunShading.
class BitAdjustmentTest : public ShadingDeviceFixture {
protected:
  // The shading step after the device's own adjustment was taken as the adjusted values;
  // the failure text, empty when it passed.
  std::string RunShading() {
    AdoptDeviceAdjustment(*scanner_);
    bit_ = std::make_unique<CBitAdjustment>(*scanner_);
    try {
      // Only CCmdError is caught; any other exception escapes and fails the test.
      bit_->BitAdjustment();
    } catch (const CCmdError& error) {
      return error.GetErrorText();
    }
    return {};
  }

  CBitAdjustment& Bit() { return *bit_; }

private:
  std::unique_ptr<CBitAdjustment> bit_;
};

TEST_F(BitAdjustmentTest, HealthyDevicePassesInGrayAndColour) {
  for (const bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "gray");
    // Single colour 2 is applied before the step, so the zero single-colour checks below prove
    // that the step clears it.
    PlugDevice({}, colour);
    scanner_->CSetting::Apply(kSetSingleColour, 2);
    ASSERT_EQ(RunShading(), "");
    const ShadingProfiles& p = Bit().Profiles();
    const size_t planes = colour ? 3 : 1;
    // The profile holds planes × 2 sides × 2552 pixels: 5104 values in gray and 15312 in colour.
    ASSERT_EQ(p.dark.GetSize(), planes * 2 * kSidePixels);
    EXPECT_EQ(p.storedDark.GetSize(), p.dark.GetSize());
    EXPECT_EQ(p.storedWhite.GetSize(), p.dark.GetSize());
    EXPECT_EQ(p.whiteCoefficients.GetSize(), p.dark.GetSize());

    // Dark with the light off, white well above it; the coefficients bring white to 4094.
    EXPECT_LT(p.dark.Max().value, 100u);
    for (size_t plane = 0; plane < planes; ++plane) {
      EXPECT_GT(p.whitePlanes[plane].Min().value, 300u) << "plane " << plane;
    }
    // Pixels are sampled every 997 so the check reaches both sides and every plane. Each
    // coefficient is 4094 × 256 / (white − dark) in 8.8 fixed point. For example, a corrected
    // white of 2047 gives 512, which is a factor of 2.0.
    for (size_t i = 0; i < p.dark.GetSize(); i += 997) {
      const uint32_t corrected = p.storedWhite[i] - p.dark[i];
      EXPECT_EQ(p.whiteCoefficients[i], 4094u * 256u / corrected) << "pixel " << i;
    }

    // The live values are the adjusted ones again, and no colour selection is left.
    const tagSETTING& r = scanner_->Record();
    EXPECT_TRUE(std::equal(std::begin(r.gain[0]), std::end(r.gain[0]), r.gain[1]));
    EXPECT_TRUE(std::equal(std::begin(r.offset[0]), std::end(r.offset[0]), r.offset[1]));
    EXPECT_TRUE(std::equal(std::begin(r.frontLed), std::end(r.frontLed), scanner_->Extras().adjustedFrontLed));
    EXPECT_TRUE(std::equal(std::begin(r.backLed), std::end(r.backLed), scanner_->Extras().adjustedBackLed));
    EXPECT_NE(r.frontLed[0], 0);
    EXPECT_EQ(r.singleColourFront, 0);
    EXPECT_EQ(r.singleColourBack, 0);
  }
}

TEST_F(BitAdjustmentTest, LevelLimitsFromTheSettings) {
  struct Case {
    const char* name;
    std::map<std::string, int32_t> values;
    const char* expected;  // empty: passes
  };
  // Setting IgnorePixelsFront to a full side skips all 2552 front pixels, so the dark error moves
  // to the back. One more than a side gives the size error instead.
  const int32_t side = static_cast<int32_t>(kSidePixels);
  const Case cases[] = {
      {"dark above its maximum", {{"BlackDataLevelCheckMax", 2}}, "Black Level Error - Front"},
      {"dark below its minimum", {{"BlackDataLevelCheckMin", 3000}}, "Black Level Error - Front"},
      {"whole front ignored", {{"BlackDataLevelCheckMax", 2}, {"IgnorePixelsFront", side}}, "Black Level Error - Back"},
      {"dark check off", {{"BlackDataLevelCheckMax", 2}, {"BlackDataLevelCheck", 0}}, ""},
      {"white below its minimum", {{"WhiteDataLevelCheckMin", 4000}}, "White Level Error - Front"},
      {"white above its maximum", {{"WhiteDataLevelCheckMax", 500}}, "White Level Error - Front"},
      {"white check off", {{"WhiteDataLevelCheckMin", 4000}, {"WhiteDataLevelCheck", 0}}, ""},
      {"ignored count beyond the side", {{"IgnorePixelsBack", side + 1}}, "Ignored pixel count is larger than the profile."},
  };
  const char* keys[] = {"BlackDataLevelCheck", "BlackDataLevelCheckMin", "BlackDataLevelCheckMax",
                        "WhiteDataLevelCheck", "WhiteDataLevelCheckMin", "WhiteDataLevelCheckMax",
                        "IgnorePixelsFront",   "IgnorePixelsBack"};
  // defaults[k] belongs to keys[k], so the two arrays must stay in the same order and have the
  // same length.
  const int32_t defaults[] = {1, 1, 8190, 1, 100, 8190, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Profile-store values persist between cases, so every key goes back to its default before a
    // case's own overrides are applied.
    for (size_t k = 0; k < std::size(keys); ++k) SetScannerValue(keys[k], defaults[k]);
    for (const auto& [key, value] : c.values) SetScannerValue(key.c_str(), value);
    // A fresh device each time: a failed step leaves the dark read's adjust data in use.
    PlugDevice();
    EXPECT_EQ(RunShading(), c.expected);
    // An empty expected text means a pass, and only then are coefficients expected.
    if (*c.expected == '\0') EXPECT_FALSE(Bit().Profiles().whiteCoefficients.IsEmpty());
    // Passed or failed, the live LEDs are the adjusted ones, not the dark read's zeros.
    const tagSETTING& r = scanner_->Record();
    EXPECT_TRUE(std::equal(std::begin(r.frontLed), std::end(r.frontLed), scanner_->Extras().adjustedFrontLed));
    EXPECT_NE(r.frontLed[0], 0);
  }
}

// The truth JSON sets the simulator's physics. A dead LED is only seen in colour mode, so those
// cases run in colour.
TEST_F(BitAdjustmentTest, BrokenSensorsFailTheirCheck) {
  struct Case {
    const char* name;
    nlohmann::json truth;
    bool colour;
    const char* expected;
  };
  const Case cases[] = {
      {"dead back blue LED", {{"deadLeds", {"back-blue"}}}, true, "White Level Error - Back"},
      {"dead front red LED", {{"deadLeds", {"front-red"}}}, true, "White Level Error - Front"},
      {"front light gone", {{"front", {{"ledEfficiency", {0, 0, 0}}}}}, false, "White Level Error - Front"},
      {"back sensor cable off", {{"back", {{"connected", false}}}}, false, "Black Level Error - Back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlugDevice(c.truth, c.colour);
    EXPECT_EQ(RunShading(), c.expected);
  }
}

TEST_F(BitAdjustmentTest, TextDumpsHoldTheProfiles) {
  testsupport::ScopedEnv tmp("TMPDIR", folder_.Path().string());
  PlugDevice();
  // TMPDIR was pointed at the test folder, so the dumps land where File() looks. The switch is
  // turned off before the ASSERT, so a failure cannot leave it on for later tests.
  SetAdjustTextDump(true);
  const std::string failure = RunShading();
  SetAdjustTextDump(false);
  ASSERT_EQ(failure, "");
  const ShadingProfiles& p = Bit().Profiles();
  const std::pair<const char*, const CSumBuf*> dumps[] = {
      {"Black.txt", &p.storedDark}, {"Shading.txt", &p.storedWhite}, {"whiteR.txt", &p.whiteCoefficients}};
  for (const auto& [name, profile] : dumps) {
    SCOPED_TRACE(name);
    std::vector<long> values;
    ASSERT_TRUE(ReadTextDump(File(name).string(), values));
    // Each dump must hold the profile's values, in order.
    EXPECT_EQ(values, std::vector<long>(profile->Values().begin(), profile->Values().end()));
  }
}

// With the switch left at its default, no dump files appear.
TEST_F(BitAdjustmentTest, NoDumpsWhileTheSwitchIsOff) {
  testsupport::ScopedEnv tmp("TMPDIR", folder_.Path().string());
  PlugDevice();
  ASSERT_EQ(RunShading(), "");
  EXPECT_FALSE(std::filesystem::exists(File("Black.txt")));
  EXPECT_FALSE(std::filesystem::exists(File("whiteR.txt")));
}

// The test builds an adjustment data file and then writes it to the flash with zero delays. Part 1
// of each side is the dark profile and part 2 is the white one; side 0 is the front and side 1 is
// the back. The flash bytes must then match the file byte for byte.
TEST_F(BitAdjustmentTest, StoredProfilesReachTheScannerFlashThroughTheDataFile) {
  PlugDevice();
  ASSERT_EQ(RunShading(), "");
  const ShadingProfiles& p = Bit().Profiles();
  const auto [darkFront, darkBack] = SplitProfileBySide(p.storedDark, p.colour);
  const auto [whiteFront, whiteBack] = SplitProfileBySide(p.storedWhite, p.colour);

  const std::string path = File("TakeZData.dat").string();
  CAdjustDataWriter writer;
  ASSERT_EQ(writer.Open(path), 0);
  writer.SetTag(1, 12, 300);
  const CCDB_AdjustData adjust = scanner_->BuildAdjustData();
  writer.SetAdjustData(std::span<const uint8_t>(adjust.GetData(), adjust.GetSize()));
  writer.SetFirstProfilePart(ProfileBytes16(darkFront), 0);
  writer.SetSecondProfilePart(ProfileBytes16(whiteFront), 0);
  writer.SetFirstProfilePart(ProfileBytes16(darkBack), 1);
  writer.SetSecondProfilePart(ProfileBytes16(whiteBack), 1);
  ASSERT_EQ(writer.AppendRecord(), 0);
  ASSERT_EQ(writer.Close(), 0);

  using std::chrono::milliseconds;
  WriteAdjustDataToScanner(*scanner_, path, scanner_->GetFlashMap(), nullptr,
                           AdjustDataFlashTimings{milliseconds(0), milliseconds(0)});
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  const std::vector<uint8_t> flash = ReadFlash(kAdjustDataFlashAddress, file.size());
  ASSERT_EQ(flash, file);

  // The back white array read from the flash is the back half of the stored white profile.
  const size_t adjustSize = adjust.GetSize();
  // The walk starts after the first 12 + 8 bytes and the adjust data. Each array is a 4-byte
  // little-endian length followed by that many bytes, so skipping three arrays (front dark, front
  // white, back dark) reaches back white.
  size_t at = 12 + 8 + adjustSize;
  auto le32 = [&](size_t i) {
    // The top byte is widened to uint32_t before the shift, so a value of 0x80 or more does not
    // overflow int.
    return flash[i] | flash[i + 1] << 8 | flash[i + 2] << 16 | static_cast<uint32_t>(flash[i + 3]) << 24;
  };
  for (int array = 0; array < 3; ++array) at += 4 + le32(at);
  // The stored length is in bytes: two per 16-bit value.
  ASSERT_EQ(le32(at), whiteBack.GetSize() * 2);
  for (size_t i = 0; i < whiteBack.GetSize(); i += 401) {
    // Each value is a 16-bit little-endian word, sampled every 401 pixels.
    EXPECT_EQ(flash[at + 4 + 2 * i] | flash[at + 5 + 2 * i] << 8, static_cast<int>(whiteBack[i])) << i;
  }
}

}  // namespace
}  // namespace shadingtest
