// The image sensor connect check against the virtual scanner.
#include <gtest/gtest.h>

#include <regex>

#include "ShadingDeviceFixture.h"
#include "adjust/CheckSensorConnected.h"

namespace shadingtest {
namespace {

// The front and back texts differ only in the side word; the tests compare them exactly.
constexpr const char* kBackError = "Back Image sensor connect check error.\n Please check connector and sensor glass.";
constexpr const char* kFrontError = "Front Image sensor connect check error.\n Please check connector and sensor glass.";

class ConnectCheckTest : public ShadingDeviceFixture {};

TEST_F(ConnectCheckTest, HealthySensorsPassAndTheRecordIsKept) {
  PlugDevice();
  // sensorFormat and FrontLed1 are given values that differ from what the check uses, so if the
  // check failed to restore them the comparisons below would catch it.
  scanner_->Extras().sensorFormat = 32;
  scanner_->CSetting::Apply(kSetFrontLed1, 1234);
  const tagSETTING before = scanner_->Record();

  const ConnectCheckLevels levels = CheckSensorConnectedLevels(*scanner_);
  // 1200 is the minimum that the failure cases put back after each run.
  EXPECT_GE(levels.back, 1200);
  EXPECT_GE(levels.front, 1200);
  EXPECT_TRUE(operator_.Boxes().empty());
  EXPECT_TRUE(scanner_->Record() == before);
  EXPECT_EQ(scanner_->Extras().sensorFormat, 32);
}

// Each case must raise one "Sensor Light Error" box whose whole text matches the pattern, must
// throw the side's error, and must leave the record as it was.
TEST_F(ConnectCheckTest, AnUnlitSideIsReportedWithItsLevel) {
  struct Case {
    const char* name;
    nlohmann::json truth;
    int32_t levelMin;  // 0: the default
    const char* boxPattern;
    const char* error;
  };
  const Case cases[] = {
      {"back cable off", {{"back", {{"connected", false}}}}, 0, "BACK MIN : \\d+", kBackError},
      // The front text keeps its blank after the number.
      {"front cable off", {{"front", {{"connected", false}}}}, 0, "FRON MIN : \\d+ ", kFrontError},
      {"both off: the back is tested first", {{"front", {{"connected", false}}}, {"back", {{"connected", false}}}}, 0,
       "BACK MIN : \\d+", kBackError},
      {"dead front green LED", {{"deadLeds", {"front-green"}}}, 0, "FRON MIN : \\d+ ", kFrontError},
      {"limit above any level", nlohmann::json::object(), 5000, "BACK MIN : \\d+", kBackError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A levelMin of 0 keeps the stored minimum. Any other value is written before PlugDevice so
    // the new device reads it.
    if (c.levelMin != 0) SetScannerValue("ConnectCheckLevelMinFeeder", c.levelMin);
    PlugDevice(c.truth);
    const tagSETTING before = scanner_->Record();
    // operator_ keeps its boxes across cases, so the test counts from the number already there.
    const size_t boxesBefore = operator_.Boxes().size();
    try {
      CheckSensorConnected(*scanner_);
      ADD_FAILURE() << "the check passed";
    } catch (const CCmdError& error) {
      EXPECT_EQ(error.GetErrorText(), c.error);
    }
    const auto boxes = operator_.Boxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    // regex_match must match the whole text, so the trailing blank in the front pattern is
    // required.
    EXPECT_TRUE(std::regex_match(boxes.back().text, std::regex(c.boxPattern))) << '"' << boxes.back().text << '"';
    EXPECT_EQ(boxes.back().caption, "Sensor Light Error");
    EXPECT_TRUE(scanner_->Record() == before) << "the record is put back after a failure";
    // The minimum is put back so the 5000 case cannot affect any case that comes after it.
    SetScannerValue("ConnectCheckLevelMinFeeder", 1200);
  }
}

TEST_F(ConnectCheckTest, LowerLedDriveFromTheSettingsDarkensTheSide) {
  PlugDevice();
  // The full-drive levels are read before the drive is set to 0. With a drive of 0 the side stays
  // dark and the check throws.
  SetScannerValue("ConnectCheckLEDValue", 8191);
  const ConnectCheckLevels full = CheckSensorConnectedLevels(*scanner_);
  SetScannerValue("ConnectCheckLEDValue", 0);
  EXPECT_THROW(CheckSensorConnected(*scanner_), CCmdError);
  EXPECT_GE(full.back, 1200);
}

}  // namespace
}  // namespace shadingtest
