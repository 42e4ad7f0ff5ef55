// The analog sensor block, its factory check with limits and logs, and its poller.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppProfile.h"
#include "app/ToolIni.h"
#include "check/CAnalogCheck.h"
#include "check/CAnalogPoller.h"
#include "support/VirtualScannerFixture.h"

using namespace std::chrono_literals;
using testsupport::VirtualScannerFixture;

namespace {

// Each test starts from a plugged and opened virtual scanner with serial SN4711, an empty
// [CheckAnalog] section, and analog readings inside every limit the cases use.
class AnalogTest : public VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
    // Every log line starts with this serial.
    scanner_->SetSerialNumber("SN4711");
    WriteIni("");
    // A healthy reading inside every limit the tests set.
    SetAnalog({{"ussNoise", 20},
               {"registValueMid", 120},
               {"registValueLeft", 121},
               {"registValueRight", 122},
               {"registLuminantMid", 140},
               {"registLuminantLeft", 141},
               {"registLuminantRight", 142}});
  }
  void TearDown() override {
    // The ini path is cleared so that later tests do not read this test's file.
    SetToolIniPath({});
    VirtualScannerFixture::TearDown();
  }

  void WriteIni(const std::string& checkAnalog) {
    // Every call replaces the whole file, so limits from an earlier case never carry into the
    // next.
    SetToolIniPath(folder_.Write("tool.ini", "[CheckAnalog]\n" + checkAnalog));
  }
  void SetAnalog(const nlohmann::json& values) { Control({{"op", "sensor"}, {"analog", values}}); }

  // Runs the check, logging into the test folder and collecting the reports.
  int RunCheck(CAnalogCheck& check) {
    check.SetReporter([this](const std::string& text) { shown_.push_back(text); });
    // Clearing the history first makes AnalogReads count only the reads of this run.
    TakeHistory();
    return check.Run();
  }
  int AnalogReads() {
    int reads = 0;
    // Counts the commands with opcode 0xFF and subcode 0x29, the pair that the fault injections
    // below target for the block read.
    for (auto [opcode, sub] : TakeHistory()) reads += opcode == 0xFF && sub == 0x29;
    return reads;
  }
  std::string Log(const char* name) {
    // Tells a missing log apart from an empty one.
    return std::filesystem::exists(File(name)) ? folder_.Read(name) : std::string("<absent>");
  }

  std::vector<std::string> shown_;
};

TEST_F(AnalogTest, ReadDecodesTheFixedReadingsAndAShortTransferIsInvalid) {
  SetAnalog({{"ussLevel", 0x31}, {"ussFlags", 0x8C}, {"registFlags", 0x0A}, {"registThresholdLeft", 0x21}});
  AnalogSensorBlock block = AnalogSensorBlock::Read(*scanner_);
  ASSERT_TRUE(block.IsValid());
  EXPECT_EQ(block.At(AnalogSensorBlock::kUssLevel), 0x31);
  EXPECT_EQ(block.At(AnalogSensorBlock::kUssNoise), 20);
  EXPECT_EQ(block.At(AnalogSensorBlock::kUssFlags), 0x8C);
  EXPECT_EQ(block.At(AnalogSensorBlock::kRegistThresholdLeft), 0x21);
  EXPECT_EQ(block.At(AnalogSensorBlock::kRegistLuminantLeft), 141);
  EXPECT_EQ(block.At(AnalogSensorBlock::kRegistFlags), 0x0A);
  EXPECT_EQ(block.At(AnalogSensorBlock::kRegistValueRight), 122);

  // A residue of 1 makes the transfer one byte short: 127 bytes come back and IsValid rejects the
  // block.
  Control({{"op", "fault"}, {"kind", "short-read"}, {"residue", 1}, {"opcode", 0xFF}, {"subcode", 0x29}});
  AnalogSensorBlock shortBlock = AnalogSensorBlock::Read(*scanner_);
  EXPECT_EQ(shortBlock.Bytes().size(), 127u);
  EXPECT_FALSE(shortBlock.IsValid());
}

TEST_F(AnalogTest, VerdictFollowsTheLimitsWithTheLimitsThemselvesPassing) {
  struct Case {
    const char* name;
    std::string ini;
    int result;
    std::vector<std::string> shown;
    int reads;
  };
  // Each case gives the ini keys, the result, the reports in order and the number of block reads:
  // three by default, CheckTrial otherwise, and one when the first sample fails. Unset limits show
  // as 0 and 255, the limits themselves pass, and registration reports come before the noise
  // report.
  const std::vector<Case> cases = {
      {"defaults: three samples, all pass", "", 0, {}, 3},
      {"values equal to the limits pass",
       "RegiMidAnalogMin=120\nRegiMidAnalogMax=120\nRegiLeftAnalogMin=121\nRegiRightAnalogMax=122\n"
       "UssNoiseMin=20\nUssNoiseMax=20\nCheckTrial=2\n",
       0, {}, 2},
      {"no samples pass without a command", "CheckTrial=0\nUssNoiseMax=0\n", 0, {}, 0},
      {"middle and right low: two reports, one failure, first sample ends it",
       "RegiMidAnalogMin=121\nRegiRightAnalogMin=200\n", 1,
       {"Mid Regi NG : 120 (121 - 255)", "Right Regi NG : 122 (200 - 255)"}, 1},
      {"left above its maximum", "RegiLeftAnalogMax=100\n", 1, {"Left Regi NG : 121 (0 - 100)"}, 1},
      {"ultrasonic noise too high", "UssNoiseMax=19\n", 1, {"USS NG : 20 (0 - 19)"}, 1},
      {"registration and noise both reported",
       "RegiMidAnalogMax=0\nUssNoiseMin=21\n", 1,
       {"Mid Regi NG : 120 (0 - 0)", "USS NG : 20 (21 - 255)"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.ini);
    shown_.clear();
    // A fresh check per case, so reports and samples from the previous case are gone.
    CAnalogCheck check(*scanner_, folder_.Path());
    EXPECT_EQ(RunCheck(check), c.result);
    EXPECT_EQ(shown_, c.shown);
    EXPECT_EQ(check.Reports(), c.shown);
    EXPECT_EQ(AnalogReads(), c.reads);
  }
}

TEST_F(AnalogTest, ASampleFailingLaterEndsTheCheckThere) {
  WriteIni("CheckTrial=5\nUssNoiseMax=50\n");
  // The second read sees the noise out of range.
  CAnalogCheck check(*scanner_, folder_.Path());
  check.SetReporter([&](const std::string& text) { shown_.push_back(text); });
  // nth 2 makes only the second block read fail with a sense error.
  Control({{"op", "fault"}, {"kind", "sense"}, {"key", 4}, {"asc", 0x44}, {"opcode", 0xFF},
           {"subcode", 0x29}, {"nth", 2}});
  TakeHistory();
  EXPECT_EQ(check.Run(), 1);
  EXPECT_TRUE(shown_.empty()) << "a command error ends the check without a report of its own";
  EXPECT_FALSE(check.CommandErrorText().empty());
  // Only the first, good sample is kept; the failed read ends the run without adding one.
  EXPECT_EQ(check.Samples().size(), 1u);
}

TEST_F(AnalogTest, EverySampleIsLoggedWithTheSerialUnlessSwitchedOff) {
  WriteIni("CheckTrial=2\n");
  SetAnalog({{"ussNoise", 9}});
  CAnalogCheck check(*scanner_, folder_.Path());
  ASSERT_EQ(RunCheck(check), 0);
  // One line per sample: the serial, a tab, then the left, centre and right values, each with its
  // luminant in brackets.
  EXPECT_EQ(Log(CAnalogCheck::kRegistLogName),
            "SN4711\tL(141)=121, C(140)=120, R(142)=122\nSN4711\tL(141)=121, C(140)=120, R(142)=122\n");
  EXPECT_EQ(Log(CAnalogCheck::kUssLogName), "SN4711\t9\nSN4711\t9\n");

  // Logs are appended to; switched off, nothing is added.
  TheProfileStore().WriteLong("Factory Mode", "NoFactoryLog", 1);
  WriteIni("CheckTrial=1\nUssNoiseMax=0\n");
  EXPECT_EQ(RunCheck(check), 1);
  EXPECT_EQ(Log(CAnalogCheck::kUssLogName), "SN4711\t9\nSN4711\t9\n");
}

TEST_F(AnalogTest, AShortBlockPassesBothChecksUnlogged) {
  WriteIni("CheckTrial=1\nUssNoiseMax=0\nRegiMidAnalogMax=0\n");
  // A residue of 100 leaves a block too short to be valid. The check then applies no limits, so
  // even maximums of 0 pass, and nothing is logged.
  Control({{"op", "fault"}, {"kind", "short-read"}, {"residue", 100}, {"opcode", 0xFF}, {"subcode", 0x29}});
  CAnalogCheck check(*scanner_, folder_.Path());
  EXPECT_EQ(RunCheck(check), 0);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(Log(CAnalogCheck::kRegistLogName), "<absent>");
  EXPECT_EQ(Log(CAnalogCheck::kUssLogName), "<absent>");
}

TEST_F(AnalogTest, PollerKeepsTheLastGoodBlockThroughFailures) {
  CAnalogPoller poller(*scanner_);
  std::atomic<int> notified{0};
  poller.Start([&] { ++notified; });
  // The first read is awaited before LastBlock is examined.
  ASSERT_TRUE(poller.WaitForReads(1, 20s));
  std::vector<uint8_t> first = poller.LastBlock();
  ASSERT_EQ(first.size(), AnalogSensorBlock::kLength);
  // kRegistValueMid indexes the raw bytes directly, here holding the 120 set in SetUp.
  EXPECT_EQ(first[AnalogSensorBlock::kRegistValueMid], 120);

  // Every read fails from now on: the block stays, the reads go on, nobody is notified.
  Control({{"op", "fault"}, {"kind", "sense"}, {"key", 4}, {"asc", 0x44}, {"opcode", 0xFF},
           {"subcode", 0x29}, {"count", 0}});
  // The read count includes failing reads, so waiting for more reads still works once every read
  // fails.
  const int before = poller.Reads();
  poller.Wake();
  ASSERT_TRUE(poller.WaitForReads(before + 3, 20s));
  // The notification count is sampled after three failures and compared after a fourth, so a
  // failing read that notified would show as a change.
  const int notifiedAfterFailures = notified.load();
  ASSERT_TRUE(poller.WaitForReads(before + 4, 20s));
  EXPECT_EQ(notified.load(), notifiedAfterFailures);
  EXPECT_EQ(poller.LastBlock(), first);
  EXPECT_TRUE(poller.Stop());
}

}  // namespace
