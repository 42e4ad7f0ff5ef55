/*
 * Tests the scale-rate, double-feed (DFD) and feed-sensor adjustments against a virtual scanner
 * that the fixture plugs in and opens before each test. Each test first sets up the simulated
 * device through Control requests: which chart is in the tray, how many sheets are loaded, fixed
 * sensor readings or an injected fault. It then runs one adjustment and compares the result with
 * the device's hidden truth or with values read back from the scanner. The ScriptedOperator member
 * records every progress text and message box, so tests can also check what an operator would have
 * been shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "adjust/FeedSensorAdjustment.h"
#include "adjust/PaperAdjustMath.h"
#include "adjust/RegistDFDAdjustment.h"
#include "adjust/ScaleRateAdjustment.h"
#include "app/ToolIni.h"
#include "device/CCmdError.h"
#include "paperadjust/ScriptedOperator.h"
#include "support/VirtualScannerFixture.h"

namespace {

class PaperSensorAdjustmentTest : public testsupport::VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }
  // Clears the INI path that UseIni set before the base fixture tears down.
  void TearDown() override {
    SetToolIniPath({});
    VirtualScannerFixture::TearDown();
  }
  // Writes the text as tool.ini in the fixture's folder and points the tool at it. An empty text
  // gives a file with no sections at all.
  void UseIni(const std::string& text) {
    const std::filesystem::path path = File("tool.ini");
    std::ofstream(path) << text;
    SetToolIniPath(path);
  }
  // Asks the simulated device for its hidden parameters, such as the feed scale error that a scale
  // adjustment should find.
  nlohmann::json Truth() { return Control({{"op", "truth"}}).at("truth"); }

  // Installs itself as the operator for the fixture's lifetime and answers every message box with
  // OK.
  ScriptedOperator operator_;
};

TEST_F(PaperSensorAdjustmentTest, ScaleRateMatchesTheFeedScale) {
  UseIni("");
  // A rate other than the expected result, so the later read-back shows that the adjustment really
  // wrote its value.
  scanner_->WriteScaleRate(30000);
  Control({{"op", "target"}, {"sheet", "scale-chart"}});
  Control({{"op", "paper"}, {"load", 1}});
  const ScaleRateResult result = ScaleRateAdjustment(*scanner_);
  const double feedScale = 1.0 + Truth().at("feedScaleError").get<double>();
  EXPECT_EQ(result.previousRate, 30000);
  // One line in 3266 is 0.03 %.
  EXPECT_NEAR(result.ratio, feedScale, 0.0005);
  // The rate uses 32768 as a ratio of 1.0. For example, a feed scale error of 0.01 gives about
  // 33096, allowed to be off by 16.384.
  EXPECT_NEAR(result.rate, feedScale * 32768, 32768 * 0.0005);
  EXPECT_EQ(scanner_->ReadScaleRate(), result.rate);
  EXPECT_EQ(operator_.Progress().back(), "Saving Scale Rate Data...");
  // No message box means the adjustment reported no error.
  EXPECT_TRUE(operator_.Boxes().empty());
}

TEST_F(PaperSensorAdjustmentTest, ScaleRateOutOfRangeFailsAndLeavesOne) {
  struct Case {
    const char* ini;
    const char* why;
  };
  const Case cases[] = {
      {"[ScaleAdjust]\nMesurementLength=250\n", "a known length 10 % short"},
      {"[ScaleAdjust]\nMesurementLength=long\n", "a length that is no number"},
  };
  for (const Case& c : cases) {
    UseIni(c.ini);
    // Each case starts from 30000, so reading kScaleRateOne afterwards shows that a failed
    // adjustment writes one rather than leaving the old rate.
    scanner_->WriteScaleRate(30000);
    Control({{"op", "target"}, {"sheet", "scale-chart"}});
    Control({{"op", "paper"}, {"load", 1}});
    try {
      ScaleRateAdjustment(*scanner_);
      ADD_FAILURE() << c.why;
    } catch (const CCmdError& error) {
      EXPECT_EQ(error.GetErrorText(), "Adjustment failed.") << c.why;
    }
    EXPECT_EQ(scanner_->ReadScaleRate(), kScaleRateOne) << c.why;
    // Boxes are not cleared between cases, so back() checks the box this case added.
    ASSERT_FALSE(operator_.Boxes().empty());
    EXPECT_EQ(operator_.Boxes().back(), "Scale Rate Adjustment Error") << c.why;
  }
}

TEST_F(PaperSensorAdjustmentTest, ScaleRateWithAnEmptyTrayFailsWithTheScannersError) {
  UseIni("");
  // An empty tray makes the device fail the feed. The scanner's own SCSI sense (key 3, ASC 0x3A,
  // medium not present) reaches the caller unchanged.
  Control({{"op", "paper"}, {"tray", 0}});
  try {
    ScaleRateAdjustment(*scanner_);
    ADD_FAILURE();
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetSenseKey(), 3);
    EXPECT_EQ(error.GetASC(), 0x3A);
  }
}

// The revision is half the gap to 96: (96 - 80) / 2 = 8. The coefficient is then 110 + 8 = 118,
// and the target is 118 * 96 / 107 = 105 after integer division.
TEST_F(PaperSensorAdjustmentTest, DoubleFeedTargetFollowsTheSensorReadings) {
  // Fixed readings: average level 80 before the sheet, value 110 after it.
  Control({{"op", "sensor"}, {"adc", {{"3", 80}}}, {"dfdValue", 110}});
  Control({{"op", "target"}, {"sheet", "plain-paper"}});
  Control({{"op", "paper"}, {"load", 1}});
  const RegistDFDResult result = DFDAdjustment(*scanner_);
  EXPECT_EQ(result.averageLevel, 80);
  EXPECT_EQ(result.revision, 8);
  EXPECT_EQ(result.sensorValue, 110);
  EXPECT_EQ(result.coefficient, 118);
  EXPECT_EQ(result.target, 118 * 96 / 107);
  const CMsgBuffer block = scanner_->ReadDfdData();
  // Read-back checks the written DFD block: word 0 is zero, word 2 is 107 * 150 = 16050, and word
  // 6 is the computed target.
  EXPECT_EQ(block.Get16(0), 0u);
  EXPECT_EQ(block.Get16(2), 107u * 150u);
  EXPECT_EQ(block.Get16(6), result.target);
  // Registration is left alone.
  EXPECT_TRUE(result.byPosition.empty());
}

TEST_F(PaperSensorAdjustmentTest, DoubleFeedWithTheMeasuredSensor) {
  // The device's own readings: the value after the sheet is what the sensor gives with the
  // default target in the block.
  Control({{"op", "target"}, {"sheet", "plain-paper"}});
  Control({{"op", "paper"}, {"load", 1}});
  const RegistDFDResult result = DFDAdjustment(*scanner_);
  EXPECT_GT(result.averageLevel, 0);
  EXPECT_GT(result.sensorValue, 0);
  // Without fixed readings, only the relation between the readings can be checked, not fixed
  // numbers.
  EXPECT_EQ(result.coefficient, result.sensorValue + (96 - result.averageLevel) / 2);
  EXPECT_EQ(scanner_->ReadDfdData().Get16(6), result.target);
}

TEST_F(PaperSensorAdjustmentTest, DoubleFeedRefusesAReceiveLightOfZero) {
  // A zero receive light is rejected with command error code 160 instead of producing a target.
  scanner_->dfdDefaultReceiveLight = 0;
  try {
    DFDAdjustment(*scanner_);
    ADD_FAILURE();
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetCode(), 160u);
  }
}

TEST_F(PaperSensorAdjustmentTest, FeedSensorStoresTheMeanOfTenReadings) {
  // Channel 2 is fixed at 77, so all ten readings and their mean are 77.
  Control({{"op", "sensor"}, {"adc", {{"2", 77}}}});
  const FeedSensorResult result = FeedSensorAdjustment(*scanner_);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.readings, std::vector<int>(10, 77));
  EXPECT_EQ(result.initialValue, 77);
  EXPECT_EQ(scanner_->ReadFeedSensorReference(), 77);
}

TEST_F(PaperSensorAdjustmentTest, FeedSensorMeasuredLevelIsStored) {
  Control({{"op", "paper"}, {"load", 3}});
  const FeedSensorResult result = FeedSensorAdjustment(*scanner_);
  ASSERT_TRUE(result.ok);
  // Byte 2 of the sensor block is the same channel-2 level the adjustment averaged.
  const int current = scanner_->ReadSensorValues().Get8(2);
  EXPECT_EQ(result.initialValue, current);  // the sensor has no noise by default
  EXPECT_EQ(scanner_->ReadFeedSensorReference(), result.initialValue);
}

TEST_F(PaperSensorAdjustmentTest, FeedSensorCommandErrorTellsTheOperator) {
  // The sense fault matches the reading command and fires on its fourth use. Three readings
  // succeed before the failure, which turns into ok = false and a message box rather than an
  // exception.
  Control({{"op", "fault"}, {"kind", "sense"}, {"key", 4}, {"opcode", 0xFF}, {"subcode", 0x55}, {"nth", 4}});
  const FeedSensorResult result = FeedSensorAdjustment(*scanner_);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.readings.size(), 3u);
  ASSERT_EQ(operator_.Boxes().size(), 1u);
  // rfind at position 0 is a prefix test, because the box text continues with details of the
  // error.
  EXPECT_EQ(operator_.Boxes()[0].rfind("Feed sensor adjust is error.", 0), 0u);
}

}  // namespace
