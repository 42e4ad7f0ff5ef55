// The wizard's check pages against the virtual scanner: verdicts, details, time limits and skip.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>

#include "app/ToolIni.h"
#include "check/CPspFirmwareVersionCheckPage.h"
#include "check/CPspMotorCheckPage.h"
#include "check/CPspSensorCheckPage.h"
#include "check/CResultSet.h"
#include "check/SensorWord.h"
#include "support/VirtualScannerFixture.h"

using namespace std::chrono_literals;
using testsupport::VirtualScannerFixture;

namespace {

// Upper bound for every wait on a page's worker. A wait that reaches it counts as a failure.
constexpr auto kLong = 30s;

// Runs a page as the wizard does and hands back what the worker reported.
class PageRun {
public:
  explicit PageRun(CCheckTemplatePropertyPage& page) : page_(page) {
    // Three notices are set: the final result, a signal that new status lines are ready, and an
    // empty third.
    page.SetNotices({[this](int result) {
                       std::lock_guard lock(mutex_);
                       result_ = result;
                       changed_.notify_all();
                     },
                     [this] {
                       std::lock_guard lock(mutex_);
                       // Status is drained with TakeStatus and kept, so later waits can match any
                       // line ever reported.
                       for (std::string& text : page_.TakeStatus()) status_.push_back(std::move(text));
                       changed_.notify_all();
                     },
                     {}});
    // Called last so no notice can arrive before the callbacks are set.
    page.OnActivate();
  }

  // Empty when no result came within kLong. Results seen in these tests are 0 for a pass, -1 for a
  // failure or timeout, and -2 for a skip.
  std::optional<int> WaitResult() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kLong, [this] { return result_.has_value(); });
    return result_;
  }

  // True as soon as any collected line contains the text as a substring; false after kLong.
  bool WaitStatusContaining(const std::string& text) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLong, [&] {
      for (const std::string& line : status_) {
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }

  std::vector<std::string> Status() {
    std::lock_guard lock(mutex_);
    return status_;
  }

private:
  CCheckTemplatePropertyPage& page_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<int> result_;
  std::vector<std::string> status_;
};

class CheckPagesTest : public VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    // Every test starts with the scanner plugged and opened, the paper control set for tray 0, and
    // a default tool.ini in place.
    OpenScanner();
    Control({{"op", "paper"}, {"tray", 0}});
    WriteIni("");
  }

  void TearDown() override {
    // Clearing the path keeps a later test from reading this test's file.
    SetToolIniPath({});
    VirtualScannerFixture::TearDown();
  }

  // Short pauses and debounce times so the checks run quickly; extra lines are appended.
  void WriteIni(const std::string& extra) {
    const auto path = File("tool.ini");
    std::ofstream out(path, std::ios::trunc);
    out << "[Sensor Check]\nWaitTime=0\nMonitoringTime=30\nChataCount=2\nPspMotorLoopLimitTime=20\n"
        << "[Motor Check]\nWaitTime=0\n"
        << "[Firmware Version Check]\nWaitTime=0\n"
        << extra;
    out.close();
    // Later tests overwrite the same file directly and rely on the path set here.
    SetToolIniPath(path);
  }

  void SetBits(uint32_t mask, bool on) {
    nlohmann::json bits = nlohmann::json::object();
    for (int bit = 0; bit < 32; ++bit) {
      // Only the bits set in mask are named. For example, mask 5 gives keys "0" and "2", both set
      // to on.
      if ((mask >> bit) & 1u) bits[std::to_string(bit)] = on;
    }
    Control({{"op", "sensor"}, {"bits", bits}});
  }

  CResultSet results_;
};

TEST_F(CheckPagesTest, SensorCheckPassesWhenEachSensorIsReleasedThenActuated) {
  CPspSensorCheckPage page(results_, *scanner_);
  PageRun run(page);
  ASSERT_TRUE(run.WaitStatusContaining("Sensor Check II"));
  // By the time phase II starts, the off check has already been recorded as OK.
  EXPECT_EQ(results_.Get("Sensor Check.Sensor Off check"), "OK");
  // One at a time, as an operator would; each must be held long enough to count.
  for (int bit = 0; bit < 32; ++bit) {
    // Only bits in kWatchedBits are toggled, each held for 150 ms.
    if (((CPspSensorCheckPage::kWatchedBits >> bit) & 1u) == 0) continue;
    SetBits(1u << bit, true);
    std::this_thread::sleep_for(150ms);
    SetBits(1u << bit, false);
  }
  ASSERT_EQ(run.WaitResult(), 0);
  EXPECT_EQ(results_.Get("Sensor Check"), "OK");
  EXPECT_TRUE(results_.AllPassed());
}

TEST_F(CheckPagesTest, SensorCheckTimesOutWhileAKeyIsHeld) {
  const auto path = File("tool.ini");
  std::ofstream(path, std::ios::trunc)
      << "[Sensor Check]\nWaitTime=0\nMonitoringTime=30\nChataCount=2\nPspMotorLoopLimitTime=1\n";
  // Bit 30 is on before the page starts, so the first phase never completes and its Sensor Off
  // check stays empty.
  SetBits(1u << 30, true);
  CPspSensorCheckPage page(results_, *scanner_);
  PageRun run(page);
  ASSERT_EQ(run.WaitResult(), -1);
  EXPECT_TRUE(run.WaitStatusContaining("Sensor Check Time Out!"));
  EXPECT_EQ(results_.Get("Sensor Check"), "NG");
  EXPECT_EQ(results_.Get("Sensor Check.Sensor Off check"), "");
  EXPECT_FALSE(results_.AllPassed());
}

TEST_F(CheckPagesTest, SkipDuringTheSecondPhaseRecordsNG) {
  CPspSensorCheckPage page(results_, *scanner_);
  PageRun run(page);
  ASSERT_TRUE(run.WaitStatusContaining("Sensor Check II"));
  page.RequestSkip();
  // WaitWorker makes sure the worker has stopped before the verdicts are read. The ON check is
  // never written because the skip came first.
  page.WaitWorker();
  ASSERT_EQ(run.WaitResult(), -2);
  EXPECT_EQ(results_.Get("Sensor Check"), "NG");
  EXPECT_EQ(results_.Get("Sensor Check.Sensor ON check"), "");
}

TEST_F(CheckPagesTest, ActivationClearsThePagesEarlierVerdict) {
  results_.Set("Sensor Check", "NG");
  results_.Set("Sensor Check.Sensor ON check", "NG");
  results_.Set("Motor Check", "OK");
  CPspSensorCheckPage page(results_, *scanner_);
  PageRun run(page);
  ASSERT_TRUE(run.WaitStatusContaining("Sensor Check II"));
  EXPECT_EQ(results_.Get("Sensor Check"), "");
  EXPECT_EQ(results_.Get("Sensor Check.Sensor ON check"), "");
  // Activation clears only the page's own verdict and its sub-items; another page's verdict
  // survives.
  EXPECT_EQ(results_.Get("Motor Check"), "OK");
  // The skip stops the worker before the page goes out of scope.
  page.RequestSkip();
  page.WaitWorker();
}

TEST_F(CheckPagesTest, APageWithoutANameLeavesTheOtherVerdictsAlone) {
  results_.Set("Sensor Check", "NG");
  CCheckTemplatePropertyPage unnamed(results_, *scanner_);
  PageRun run(unnamed);
  ASSERT_EQ(run.WaitResult(), 0);
  // The base page finishes with 0 and writes nothing. The entry set earlier is listed as "Sensor
  // Check.result=NG".
  EXPECT_EQ(results_.Lines(), std::vector<std::string>{"Sensor Check.result=NG"});
}

TEST_F(CheckPagesTest, MotorCheckSeesTheRollerMarkAndStopsTheMotor) {
  CPspMotorCheckPage page(results_, *scanner_);
  PageRun run(page);
  ASSERT_EQ(run.WaitResult(), 0);
  EXPECT_EQ(results_.Get("Motor Check"), "OK");
  // After a pass, the main motor is left at speed 0.
  EXPECT_EQ(State().at("paper").at("mainMotorSpeed"), 0);
}

TEST_F(CheckPagesTest, MotorCheckFailsWhenTheMarkNeverPassesAndStillStopsTheMotor) {
  const auto path = File("tool.ini");
  // This file has only the motor section, with a one-second loop limit.
  std::ofstream(path, std::ios::trunc) << "[Motor Check]\nWaitTime=0\nPspMotorLoopLimitTime=1\n";
  // The tray sensor stuck on: it is never seen clear.
  SetBits(1u << CPspMotorCheckPage::kWatchedBit, true);
  CPspMotorCheckPage page(results_, *scanner_);
  PageRun run(page);
  ASSERT_EQ(run.WaitResult(), -1);
  EXPECT_TRUE(run.WaitStatusContaining("Motor Check Time Out!"));
  EXPECT_EQ(results_.Get("Motor Check"), "NG");
  // Even after a timeout, the page leaves the main motor at speed 0.
  EXPECT_EQ(State().at("paper").at("mainMotorSpeed"), 0);
}

TEST_F(CheckPagesTest, FirmwareVersionsAreComparedWithTheExpectedOnes) {
  Control({{"op", "parts"}, {"parts", {{{"name", "SUB"}, {"version", "0.21"}},
                                        {{"name", "DFD SUB"}, {"version", "9.99"}},
                                        {{"name", "FPGA"}, {"version", "0003"}}}}});
  // MAIN is read back from part 0, so the expected line matches whatever version the simulator
  // reports.
  const std::string mainVersion = scanner_->ReadPartVersion(0).version;
  struct Case {
    const char* what;
    std::string ini;
    int result;
    std::vector<std::string> lines;
  };
  // A part missing from the file fails like a mismatch. Failing lines show the device's version,
  // not the expected one, as in "SUB = 0.21" when the file asks for 0.22.
  const Case cases[] = {
      {"all as expected", "MAIN=" + mainVersion + "\nSUB=0.21\nFPGA=0003\n", 0,
       {"MAIN = " + mainVersion + " ............. OK!", "SUB = 0.21 ............. OK!",
        "FPGA = 0003 ............. OK!"}},
      {"one differs", "MAIN=" + mainVersion + "\nSUB=0.22\nFPGA=0003\n", -1,
       {"SUB = 0.21 ########NG########"}},
      {"one not named in the file", "MAIN=" + mainVersion + "\nSUB=0.21\n", -1,
       {"FPGA = 0003 ########NG########"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(File("tool.ini"), std::ios::trunc) << "[Firmware Version Check]\nWaitTime=0\n" << c.ini;
    // Each case gets a fresh result set so an earlier verdict cannot leak into it.
    CResultSet results;
    CPspFirmwareVersionCheckPage page(results, *scanner_);
    PageRun run(page);
    ASSERT_EQ(run.WaitResult(), c.result);
    EXPECT_EQ(results.Get("Firmware Version Check"), c.result == 0 ? "OK" : "NG");
    const std::string report = page.Report();
    // The report opens with the page name, and every line ends in CRLF.
    EXPECT_TRUE(report.starts_with("Firmware Version Check\r\n")) << report;
    for (const std::string& line : c.lines) EXPECT_NE(report.find(line + "\r\n"), std::string::npos) << report;
    // The double-feed board is not the checker's business.
    EXPECT_EQ(report.find("DFD SUB"), std::string::npos) << report;
  }
}

}  // namespace
