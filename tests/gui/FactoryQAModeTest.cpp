// The factory line's dialog against the virtual scanner.
#include <QDir>
#include <QMessageBox>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AppHarness.h"
#include "GuiWait.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "app/AppProfile.h"
#include "app/ProfileLayout.h"
#include "gui/factory/CFactoryQAMode.h"
#include "gui/factory/CStartSignalDialog.h"
#include "platform/CProfileStore.h"
#include "scanner/CScannerKestrel.h"

namespace {

using Dlg = CFactoryQAMode;

TEST(StartSignalDialogTest, TheConditionMustHoldWithoutABreak) {
  int calls = 0;
  // Fails on the third tick: the count starts again, so six ticks are needed for 300 ms.
  CStartSignalDialog wait("Set the sheet", 300, [&] { return ++calls != 3; });
  EXPECT_EQ(wait.DoModal(), kIdOk);
  // Ticks 4, 5 and 6 form the unbroken run, so each tick covers 100 ms of the 300.
  EXPECT_EQ(calls, 6);
  // An empty condition skips the wait entirely and returns kResultNoCheck.
  CStartSignalDialog none("no check", 300, {});
  EXPECT_EQ(none.DoModal(), CStartSignalDialog::kResultNoCheck);
}

class FactoryQAModeTest : public ::testing::Test {
protected:
  void SetUp() override {
    harness_.DecideAndOpen();
    previous_ = QDir::currentPath();
    // Files the dialog writes by relative name, such as ScaleAdjustLog.log, land in the harness's
    // temporary folder. TearDown restores the previous directory.
    QDir::setCurrent(QString::fromStdString(harness_.TempPath("")));
  }
  void TearDown() override { QDir::setCurrent(previous_); }

  AppHarness harness_{5};
  QString previous_;
};

TEST_F(FactoryQAModeTest, SerialNumberStartsTheChainAndTheIndicatorsFollowTheSensors) {
  CScannerKestrel& scanner = harness_.Scanner();
  ModalDriver driver;
  driver
      .OnDialog("Factory Mode",
                [&](CDialog& d) {
                  // Four characters are too short, so Set answers with a message box and the
                  // dialog stays open.
                  Retype(d, Dlg::kIdSerial, QStringLiteral("1234"));
                  d.ClickItem(Dlg::kIdSet);
                })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "Length of serial number is invalid!");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Factory Mode",
                [&](CDialog& d) {
                  // Before a valid serial is set, step 2 is not done.
                  EXPECT_FALSE(static_cast<Dlg&>(d).StepDone(2));
                  // The monitor shows an opened cover (bit 26).
                  harness_.Device().Control({{"op", "cover"}, {"open", true}});
                  EXPECT_TRUE(WaitFor([&] { return Dlg::IndicatorOn(static_cast<Dlg&>(d).LastSensorWord(), 5); }));
                  harness_.Device().Control({{"op", "cover"}, {"open", false}});
                  // The leading letters are dropped: afterwards both the serial field and the
                  // scanner hold 12345678.
                  Retype(d, Dlg::kIdSerial, QStringLiteral("AB12345678"));
                  d.ClickItem(Dlg::kIdSet);
                })
      // The chain waits for the scale sheet; the worker stops it here.
      .OnDialog("Start Signal", [](CDialog& d) { d.ClickItem(kIdCancel); })
      .OnDialog("Factory Mode", [&](CDialog& d) {
        EXPECT_TRUE(static_cast<Dlg&>(d).StepDone(2));
        EXPECT_EQ(d.GetDlgItemText(Dlg::kIdSerial), "12345678");
        EXPECT_NE(d.GetDlgItemText(Dlg::kIdTitle).find("12345678"), std::string::npos);
        EXPECT_FALSE(static_cast<Dlg&>(d).StepDone(3));
        d.ClickItem(Dlg::kIdClose);
      });
  // A non-zero count lets the end of the test show that closing cleared it.
  scanner.SetTotalCount(77);
  Dlg dialog;
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(scanner.ReadSerialNumber(), "12345678");
  // Close sent the closing commands: the counters are cleared.
  EXPECT_EQ(scanner.ReadTotalCount(), 0);
}

TEST_F(FactoryQAModeTest, ScaleStepLogsAndTheApplicationEndsTheDialog) {
  harness_.Scanner().SetSerialNumber("KES00042");
  harness_.Device().Control({{"op", "target"}, {"sheet", "scale-chart"}});
  harness_.Device().Control({{"op", "paper"}, {"load", 1}});
  const std::string script = harness_.TempPath("next-station.sh");
  const std::string ran = harness_.TempPath("ran");
  // The script only creates the ran file, which proves the dialog started the stored application.
  std::ofstream(script) << "#!/bin/sh\ntouch '" << ran << "'\n";
  // Made executable so it can be started directly.
  chmod(script.c_str(), 0755);
  // The dialog takes the application to start from this profile value.
  ASSERT_TRUE(TheProfileStore().WriteString(kSectionFactoryQaMode, "Selected Application", script));
  ModalDriver driver;
  driver
      .OnDialog("Factory Mode",
                [](CDialog& d) {
                  d.ClickItem(Dlg::kIdScale);
                  EXPECT_TRUE(static_cast<Dlg&>(d).StepDone(3));
                  d.ClickItem(Dlg::kIdGoToApplication);
                });
  Dlg dialog;
  EXPECT_EQ(dialog.DoModal(), Dlg::kResultApplication);
  EXPECT_TRUE(driver.Finished());
  EXPECT_TRUE(std::filesystem::exists(ran));
  std::ifstream log(harness_.TempPath("ScaleAdjustLog.log"));
  std::string record((std::istreambuf_iterator<char>(log)), {});
  // rfind with position 0 is a starts-with test: the record must begin with the serial followed by
  // a tab.
  EXPECT_EQ(record.rfind("KES00042\t", 0), 0u) << record;
}

}  // namespace
