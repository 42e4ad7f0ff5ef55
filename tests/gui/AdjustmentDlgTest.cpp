// The adjustment window: worker, progress texts, failures, the step order and the reconnect
// after the scanner restarts, against the virtual scanner.
#include <QMessageBox>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

#include "AppHarness.h"
#include "GuiWait.h"
#include "ModalDriver.h"
#include "app/Operator.h"
#include "device/CCmdError.h"
#include "gui/adjust/CAdjustmentDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

using Dlg = CAdjustmentDlg;

// The procedure blocks until release is set, so the callback can read the progress while the step
// is still running. Only the newest text is shown, after "No.", the step number and a blank line:
// step 3 gives "No.3\n\nLED Adjustment...".
TEST(AdjustmentDlgTest, ShowsTheNewestProgressWithTheStepNumberAndEndsWithOne) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  // The flag is shared between the running procedure and the dialog callback, so it is atomic.
  std::atomic<bool> release{false};
  Dlg dialog;
  AdjustmentSelection selection;
  selection.stepNumber = 3;
  dialog.SetSelection(selection);
  dialog.SetCustomProcedure([&] {
    TheOperator().ProgressText("first");
    TheOperator().ProgressText("LED Adjustment...");
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
  });
  ModalDriver driver;
  driver.OnDialog("Adjustment", [&](CDialog& d) {
    EXPECT_TRUE(WaitFor([&] { return d.GetDlgItemText(Dlg::kIdProgress) == "No.3\n\nLED Adjustment..."; }))
        << d.GetDlgItemText(Dlg::kIdProgress);
    EXPECT_FALSE(d.IsItemVisible(Dlg::kIdPicture));
    d.SendCommand(kIdCancel);  // Escape cannot stop it
    EXPECT_TRUE(d.IsOpen());
    release = true;
  });
  EXPECT_EQ(dialog.DoModal(), Dlg::kResultDone);
}

TEST(AdjustmentDlgTest, FailuresEndWithTwo) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  {
    // A command error is shown on top with no caption.
    Dlg dialog;
    // A thrown CCmdError ends the procedure, and its text appears in the box before the dialog
    // returns kResultFailed.
    dialog.SetCustomProcedure([]() -> bool { throw CCmdError(std::string("Paper jam")); });
    ModalDriver driver;
    driver.OnMessageBox([](QMessageBox& box) {
      EXPECT_EQ(ModalDriver::TextOf(box), "Paper jam");
      EXPECT_EQ(box.windowTitle().toStdString(), "");
      ModalDriver::Press(box, QMessageBox::Ok);
    });
    EXPECT_EQ(dialog.DoModal(), Dlg::kResultFailed);
    EXPECT_TRUE(driver.Finished());
  }
  {
    // A step that failed and said so itself.
    Dlg dialog;
    // Returning false fails the adjustment with no message box; no box handler is set here.
    dialog.SetCustomProcedure([] { return false; });
    EXPECT_EQ(dialog.DoModal(), Dlg::kResultFailed);
  }
}

TEST(AdjustmentDlgTest, StepListRunsInItsOrderAndStopsAtAFailure) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  std::vector<std::string> ran;
  // Builds a step stub that records its name and returns result. ran is captured by reference, so
  // it must outlive every dialog below.
  auto record = [&ran](const char* name, bool result = true) {
    return [&ran, name, result](CScanner&) {
      ran.push_back(name);
      return result;
    };
  };
  AdjustmentProcedures procedures;
  procedures.checkSensorConnected = record("connect");
  procedures.registration = record("registration");
  procedures.doubleFeed = record("dfd");
  procedures.referenceLight = record("light");
  procedures.scaleRate = record("scale");

  AdjustmentSelection all;
  // A value of 2 runs the connection check twice, as the expected list shows.
  all.connectChecks = 2;
  all.registration = all.doubleFeed = all.referenceLight = all.counterClear = all.scaleRate = true;
  // A nonzero total count shows afterwards whether the counter-clear step ran.
  scanner.SetTotalCount(500);
  {
    Dlg dialog;
    dialog.SetSelection(all);
    dialog.SetProcedures(procedures);
    EXPECT_EQ(dialog.DoModal(), Dlg::kResultDone);
  }
  // Double feed before registration; the counters were cleared before the scale rate.
  EXPECT_EQ(ran, (std::vector<std::string>{"connect", "connect", "dfd", "registration", "light", "scale"}));
  // counterClear has no stub in procedures, yet the count went from 500 to 0.
  EXPECT_EQ(scanner.ReadTotalCount(), 0);

  ran.clear();
  scanner.SetTotalCount(500);
  // Registration now fails, so no later step and no counter clear may run.
  procedures.registration = record("registration", false);
  {
    Dlg dialog;
    dialog.SetSelection(all);
    dialog.SetProcedures(procedures);
    EXPECT_EQ(dialog.DoModal(), Dlg::kResultFailed);
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"connect", "connect", "dfd", "registration"}));
  // The count is still 500 because the clear comes after the failed registration.
  EXPECT_EQ(scanner.ReadTotalCount(), 500);

  // A step without a procedure is refused, not passed over.
  AdjustmentSelection scaleOnly;
  // No procedures are set on this dialog, so the scale-rate step has none.
  scaleOnly.scaleRate = true;
  Dlg dialog;
  dialog.SetSelection(scaleOnly);
  ModalDriver driver;
  driver.OnMessageBox([](QMessageBox& box) {
    EXPECT_NE(ModalDriver::TextOf(box).find("not available"), std::string::npos);
    ModalDriver::Press(box, QMessageBox::Ok);
  });
  EXPECT_EQ(dialog.DoModal(), Dlg::kResultFailed);
}

TEST(AdjustmentDlgTest, ReopensTheScannerAfterItRestarts) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.SetTotalCount(77);
  // Taken before the restart so the check below can see the count rise.
  const int returnsBefore = harness.Device().Returns();
  std::atomic<bool> connected{false};
  Dlg dialog;
  dialog.SetCustomProcedure([&] {
    // The reconnect callback is armed before the restart is requested. The procedure ends only
    // once that callback has run.
    dialog.ArmReconnect([&] { connected = true; });
    dialog.RequestRestart();
    // The adjustment ends once the scanner is back.
    while (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  });
  EXPECT_EQ(dialog.DoModal(), Dlg::kResultDone);
  EXPECT_TRUE(connected);
  EXPECT_GT(harness.Device().Returns(), returnsBefore);
  // The count of 77 set before the restart is read back unchanged afterwards.
  EXPECT_EQ(scanner.ReadTotalCount(), 77);
}

}  // namespace
