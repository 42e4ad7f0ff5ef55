// The checker's wizard against the virtual scanner: the pages run and move on by themselves,
// "Ski&p" and "Retry All" work on the shared verdicts, the final page shows the verdict.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AppHarness.h"
#include "GuiWait.h"
#include "ModalDriver.h"
#include "app/ToolIni.h"
#include "check/CPspFirmwareVersionCheckPage.h"
#include "check/CPspMotorCheckPage.h"
#include "check/CPspSensorCheckPage.h"
#include "check/CResultSet.h"
#include "gui/wizard/CCheckWizardSheet.h"
#include "gui/wizard/CPspFinalPageDlg.h"
#include "gui/wizard/RunBoardCheck.h"

namespace {

// The value ActivePage() reports once the verdict page shows; tests wait for it with a long limit
// because the checks run first.
constexpr int kFinalPage = 3;

class CheckWizardTest : public ::testing::Test {
protected:
  void SetUp() override {
    harness_.DecideAndOpen();
    harness_.Device().Control({{"op", "paper"}, {"tray", 0}});
    harness_.Device().Control({{"op", "parts"}, {"parts", {{{"name", "SUB"}, {"version", "0.21"}},
                                                           {{"name", "DFD SUB"}, {"version", "1.02"}}}}});
    // Read from the device so that the MAIN written below matches what it reports, leaving SUB,
    // set to 0.21 just above, to decide the firmware check.
    mainVersion_ = harness_.Scanner().ReadPartVersion(0).version;
    iniPath_ = harness_.TempPath("checker.ini");
    // WaitTime=0 for every check keeps the run short; the pages read this file through
    // SetToolIniPath.
    std::ofstream(iniPath_)
        << "[Sensor Check]\nWaitTime=0\nMonitoringTime=30\nChataCount=2\n"
        << "[Motor Check]\nWaitTime=0\n"
        << "[Firmware Version Check]\nWaitTime=0\nMAIN=" << mainVersion_ << "\nSUB=0.21\n";
    SetToolIniPath(iniPath_);
  }

  // Points back at the project's config so that the temporary file does not reach other tests.
  void TearDown() override { SetToolIniPath(KESTREL_SOURCE_DIR "/config/KestrelTool.ini"); }

  // Each watched sensor and key once, held long enough to count.
  void WorkEverySensor() {
    for (int bit = 0; bit < 32; ++bit) {
      // Only bits set in kWatchedBits are driven; bits 0 to 31 cover the whole mask.
      if (((CPspSensorCheckPage::kWatchedBits >> bit) & 1u) == 0) continue;
      SetBit(bit, true);
      // A predicate that never holds makes WaitFor run to its limit of 120, so each bit stays set
      // that long before it is cleared.
      WaitFor([] { return false; }, 120);
      SetBit(bit, false);
    }
  }

  void SetBit(int bit, bool on) {
    harness_.Device().Control({{"op", "sensor"}, {"bits", {{std::to_string(bit), on}}}});
  }

  static bool StatusShows(CDialog& d, const std::string& text) {
    // A substring match, so the status line may carry more than the page name.
    return d.GetDlgItemText(CCheckWizardSheet::kIdStatusLine).find(text) != std::string::npos;
  }

  AppHarness harness_{3};
  std::string mainVersion_;
  std::string iniPath_;
};

TEST_F(CheckWizardTest, AllChecksPassAndTheFinalPageSaysOK) {
  std::string verdict;
  std::string summary;
  bool finishEnabled = false;
  ModalDriver driver;
  driver.OnDialog("Check Wizard", [&](CDialog& d) {
    auto& sheet = dynamic_cast<CCheckWizardSheet&>(d);
    EXPECT_EQ(d.GetCaption(), "KX-M410 checker");
    ASSERT_TRUE(WaitFor([&] { return StatusShows(d, "Sensor Check II"); }));
    // Finish stays disabled while the checks run.
    EXPECT_FALSE(d.IsItemEnabled(CCheckWizardSheet::kIdFinish));
    WorkEverySensor();
    // The motor and firmware checks then run and move on by themselves up to the verdict page.
    ASSERT_TRUE(WaitFor([&] { return sheet.ActivePage() == kFinalPage; }, 60000));
    verdict = d.GetDlgItemText(CCheckWizardSheet::kIdVerdict);
    summary = d.GetDlgItemText(CCheckWizardSheet::kIdSummary);
    finishEnabled = d.IsItemEnabled(CCheckWizardSheet::kIdFinish);
    d.ClickItem(CCheckWizardSheet::kIdFinish);
  });
  EXPECT_EQ(RunBoardCheck(harness_.Scanner()), kIdOk);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(verdict, "Ver. " + harness_.Scanner().GetRevision() + "\nKX-M410 OK!");
  EXPECT_TRUE(finishEnabled);
  EXPECT_EQ(summary, "Sensor Check.result=OK\nMotor Check.result=OK\nFirmware Version Check.result=OK\n");
  // The main motor must be left stopped after the run.
  EXPECT_EQ(harness_.Device().Control({{"op", "state"}}).at("state").at("paper").at("mainMotorSpeed"), 0);
}

TEST_F(CheckWizardTest, SkipRecordsNGAndMovesOnAndRetryAllStartsAgain) {
  std::string verdict;
  ModalDriver driver;
  driver.OnDialog("Check Wizard", [&](CDialog& d) {
    auto& sheet = dynamic_cast<CCheckWizardSheet&>(d);
    // The sensor check waits for the operator in its second phase.
    ASSERT_TRUE(WaitFor([&] { return StatusShows(d, "Sensor Check II"); }));
    // Skip ends the waiting sensor check with NG, and the wizard moves on by itself.
    d.ClickItem(CCheckWizardSheet::kIdSkip);
    ASSERT_TRUE(WaitFor([&] { return sheet.ActivePage() >= 1; }));
    ASSERT_TRUE(WaitFor([&] { return sheet.ActivePage() == kFinalPage; }, 60000));
    verdict = d.GetDlgItemText(CCheckWizardSheet::kIdVerdict);
    // The skipped check alone failed.
    EXPECT_NE(d.GetDlgItemText(CCheckWizardSheet::kIdSummary).find("Sensor Check.result=NG"), std::string::npos);
    EXPECT_NE(d.GetDlgItemText(CCheckWizardSheet::kIdSummary).find("Motor Check.result=OK"), std::string::npos);

    d.ClickItem(CCheckWizardSheet::kIdRetryAll);
    // RetryAll returns to page 0 at once, without waiting.
    EXPECT_EQ(sheet.ActivePage(), 0);
    // Every verdict is gone, the skipped one included.
    EXPECT_TRUE(WaitFor([&] { return d.GetDlgItemText(CCheckWizardSheet::kIdSummary).empty(); }))
        << d.GetDlgItemText(CCheckWizardSheet::kIdSummary);
    ASSERT_TRUE(WaitFor([&] { return StatusShows(d, "Sensor Check II"); }));
    // Cancel makes RunBoardCheck return kIdCancel.
    d.ClickItem(kIdCancel);
  });
  EXPECT_EQ(RunBoardCheck(harness_.Scanner()), kIdCancel);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(verdict, "Ver. " + harness_.Scanner().GetRevision() + "\nKX-M410 NG!");
}

TEST_F(CheckWizardTest, AWrongFirmwareVersionFailsTheRun) {
  // Rewritten before RunBoardCheck, so the run sees SUB=0.20 while the device reports 0.21.
  std::ofstream(iniPath_, std::ios::trunc)
      << "[Sensor Check]\nWaitTime=0\nMonitoringTime=30\nChataCount=2\n"
      << "[Motor Check]\nWaitTime=0\n"
      << "[Firmware Version Check]\nWaitTime=0\nMAIN=" << mainVersion_ << "\nSUB=0.20\n";
  std::string verdict;
  ModalDriver driver;
  driver.OnDialog("Check Wizard", [&](CDialog& d) {
    auto& sheet = dynamic_cast<CCheckWizardSheet&>(d);
    ASSERT_TRUE(WaitFor([&] { return StatusShows(d, "Sensor Check II"); }));
    WorkEverySensor();
    ASSERT_TRUE(WaitFor([&] { return sheet.ActivePage() == kFinalPage; }, 60000));
    verdict = d.GetDlgItemText(CCheckWizardSheet::kIdVerdict);
    EXPECT_NE(d.GetDlgItemText(CCheckWizardSheet::kIdSummary).find("Firmware Version Check.result=NG"),
              std::string::npos);
    d.ClickItem(CCheckWizardSheet::kIdFinish);
  });
  EXPECT_EQ(RunBoardCheck(harness_.Scanner()), kIdOk);
  EXPECT_TRUE(driver.Finished());
  EXPECT_TRUE(verdict.ends_with("KX-M410 NG!")) << verdict;
}

TEST(CheckWizardVerdictTest, VerdictTextNamesFirmwareModelAndResult) {
  // The version, a newline, then the model followed by OK! or NG! according to the result.
  EXPECT_EQ(CPspFinalPageDlg::VerdictText("1.05", "KX-M400", true), "Ver. 1.05\nKX-M400 OK!");
  EXPECT_EQ(CPspFinalPageDlg::VerdictText("1.05", "KX-M400", false), "Ver. 1.05\nKX-M400 NG!");
}

}  // namespace
