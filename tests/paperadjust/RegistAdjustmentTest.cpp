#include <gtest/gtest.h>

#include <cstdlib>

#include "adjust/ChartScan.h"
#include "adjust/PaperAdjustMath.h"
#include "adjust/RegistDFDAdjustment.h"
#include "device/CCmdError.h"
#include "paperadjust/ScriptedOperator.h"
#include "support/VirtualScannerFixture.h"

namespace {

// One line at 300 dpi is two 600-dpi dots: what a chart scan can resolve.
constexpr int kToleranceDots = 2;

int16_t Be16(const CMsgBuffer& data, size_t at) { return static_cast<int16_t>(data.Get16(at)); }

class RegistAdjustmentTest : public testsupport::VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }

  // The chart lies at the position asked; after each saved position the next one to the
  // right is set up, as the operator does.
  void FeedChartsFrom(int firstPosition) {
    Control({{"op", "target"}, {"sheet", "registration-chart"}, {"position", firstPosition}});
    Control({{"op", "paper"}, {"load", 5}});
    next_ = firstPosition;
    operator_.OnProgress([this](const std::string& text) {
      if (text == "Saving Regist Data..." && --next_ >= 1)
        device_->Control({{"op", "target"}, {"sheet", "registration-chart"}, {"position", next_}});
    });
  }

  nlohmann::json Truth() { return Control({{"op", "truth"}}).at("truth"); }

  ScriptedOperator operator_;
  int next_ = 0;
};

TEST_F(RegistAdjustmentTest, ThreePositionsFindAndWriteTheTrueRegistration) {
  FeedChartsFrom(3);
  const RegistDFDResult result = RegistAdjustment(*scanner_);
  ASSERT_EQ(result.positions, 3);
  const nlohmann::json truth = Truth().at("registration");
  const CMsgBuffer stored = scanner_->ReadRegistData(CScanner::kRegistSetExtended);
  int meanTrueOffset = 0;
  for (int p = 1; p <= 3; ++p) {
    const nlohmann::json& real = truth.at(p - 1);
    const RegistValues& found = result.byPosition.at(p - 1);
    EXPECT_NEAR(found.on, real.at("on").get<int>(), kToleranceDots) << "position " << p;
    EXPECT_NEAR(found.off, real.at("off").get<int>(), kToleranceDots) << "position " << p;
    EXPECT_NEAR(found.offset, real.at("frontToBack").get<int>(), kToleranceDots) << "position " << p;
    // Stored from byte 0 as position 3, 2, 1: off, then on negated.
    const size_t at = 4 * static_cast<size_t>(3 - p);
    EXPECT_EQ(Be16(stored, at), found.off);
    EXPECT_EQ(Be16(stored, at + 2), -found.on);
    meanTrueOffset += real.at("frontToBack").get<int>();
  }
  EXPECT_EQ(Be16(stored, 12), result.writtenOffset);
  EXPECT_NEAR(result.writtenOffset, meanTrueOffset / 3, kToleranceDots);
  const std::vector<std::string> progress = operator_.Progress();
  EXPECT_EQ(progress.front(), "Regist Adjustment");
  EXPECT_EQ(std::count(progress.begin(), progress.end(), "Saving Regist Data..."), 3);
}

TEST_F(RegistAdjustmentTest, AfterTheAdjustmentTheImageEndsAtThePaperEdge) {
  FeedChartsFrom(3);
  RegistAdjustment(*scanner_);
  // Without the adjustment the picture runs 100 - true off dots past the trailing edge: the
  // backing shows below the chart's black band. Afterwards the band reaches the last line.
  Control({{"op", "target"}, {"sheet", "registration-chart"}, {"position", 2}});
  Control({{"op", "paper"}, {"load", 1}});
  scanner_->Record().xResolution = scanner_->Record().yResolution = 300;
  const ChartSheet sheet = ScanChartSheet(*scanner_, 247, 0);
  const std::vector<uint8_t> profile = ColumnProfile(sheet.front, sheet.front.width / 2);
  ASSERT_GT(profile.size(), 100u);
  const int white = profile[profile.size() / 4];
  const int black = profile[profile.size() - 3];
  EXPECT_GT(white - black, 100) << "the last lines should be the chart's black band";
  // The first line is already paper, not the darker backing.
  EXPECT_GT(profile[1] + 30, white);
}

TEST_F(RegistAdjustmentTest, PositionCountAndFlagsAreChecked) {
  struct Case {
    bool registration;
    bool doubleFeed;
    int positions;
  };
  const Case cases[] = {{true, false, 2}, {true, false, 0}, {true, true, 1}};
  for (const Case& c : cases) {
    try {
      RegistDFDAdjustment(*scanner_, c.registration, c.doubleFeed, c.positions);
      ADD_FAILURE() << "no error for " << c.positions;
    } catch (const CCmdError& error) {
      EXPECT_EQ(error.GetCode(), 160u);
    }
  }
  // Nothing was sent for a refused request.
  TakeOpcodes();
  EXPECT_THROW(RegistDFDAdjustment(*scanner_, true, false, 2), CCmdError);
  EXPECT_TRUE(TakeOpcodes().empty());
}

TEST_F(RegistAdjustmentTest, ARegistrationBeyondTheLimitFailsAndKeepsTheMaximum) {
  // With a largest registration of 5 dots the picture starts after the leading edge: the
  // first rising step is the black band's end at the trailing edge, far beyond the limit.
  scanner_->resistMax = 5;
  FeedChartsFrom(3);
  try {
    RegistAdjustment(*scanner_);
    ADD_FAILURE() << "the adjustment should fail";
  } catch (const CCmdError& error) {
    EXPECT_NE(error.GetErrorText().find("Over limitation regist on value."), std::string::npos)
        << error.GetErrorText();
  }
  const CMsgBuffer stored = scanner_->ReadRegistData(CScanner::kRegistSetExtended);
  for (size_t at = 0; at < 12; at += 4) {
    EXPECT_EQ(Be16(stored, at), 5);
    EXPECT_EQ(Be16(stored, at + 2), -5);
  }
}

TEST_F(RegistAdjustmentTest, NoPaperAndJamsFailWithTheScannersError) {
  struct Case {
    nlohmann::json paper;
    uint8_t senseKey;
    uint8_t asc;
  };
  const Case cases[] = {
      {{{"op", "paper"}, {"tray", 0}}, 3, 0x3A},
      {{{"op", "paper"}, {"load", 5}, {"jam", "P01"}}, 3, 0x80},
  };
  for (const Case& c : cases) {
    Control({{"op", "target"}, {"sheet", "registration-chart"}, {"position", 3}});
    Control(c.paper);
    try {
      RegistAdjustment(*scanner_);
      ADD_FAILURE() << c.paper.dump();
    } catch (const CCmdError& error) {
      EXPECT_EQ(error.GetSenseKey(), c.senseKey) << c.paper.dump();
      EXPECT_EQ(error.GetASC(), c.asc) << c.paper.dump();
    }
    Control({{"op", "paper"}, {"clearJam", true}});
  }
}

TEST_F(RegistAdjustmentTest, AWrongChartFailsTheLimitTest) {
  // Plain paper has no black band: the trailing edge search finds the wrong step and the
  // off value lands beyond the limit, or nothing is found and the leading edge fails.
  Control({{"op", "target"}, {"sheet", "scale-chart"}});
  Control({{"op", "paper"}, {"load", 5}});
  try {
    RegistAdjustment(*scanner_);
    ADD_FAILURE() << "a scale chart should not pass as the registration chart";
  } catch (const CCmdError& error) {
    EXPECT_NE(error.GetErrorText().find("Regist adjustment failed!"), std::string::npos) << error.GetErrorText();
  }
}

}  // namespace
