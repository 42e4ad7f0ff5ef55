/*
 * Exercises the wait dialogs. These are the plain wait dialog, which runs a job on another thread
 * and returns its result, the device-arrival wait, which restarts the scanner and reopens it, and
 * the factory wait's check of arriving device paths. Modal windows are answered by a ModalDriver,
 * whose handlers run as the expected window or message box opens. Tests that need a scanner take
 * it from an AppHarness opened before the dialog.
 */
#include <QMessageBox>
#include <chrono>
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "GuiWait.h"
#include "ModalDriver.h"
#include "device/CCmdError.h"
#include "gui/device/CFactoryWaitDeviceDlg.h"
#include "gui/device/CWaitDeviceArrival.h"
#include "gui/device/CWaitDialog.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Run returns the job's value. The job runs on a thread other than the test's, and a second dialog
// can be run the same way.
TEST(WaitDialogTest, ReturnsTheJobsResult) {
  CWaitDialog wait;
  wait.SetMessage("Working");
  std::thread::id jobThread;
  EXPECT_EQ(wait.Run([&] {
              jobThread = std::this_thread::get_id();
              return 0;
            }),
            0);
  EXPECT_NE(jobThread, std::this_thread::get_id());
  CWaitDialog again;
  EXPECT_EQ(again.Run([] { return 42; }), 42);
}

// A CCmdError thrown by the job is caught and shown in a top-most box with its text, and Run
// returns -1.
TEST(WaitDialogTest, CommandErrorIsShownAndGivesMinusOne) {
  CWaitDialog wait;
  ModalDriver driver;
  driver.OnMessageBox([](QMessageBox& box) {
    EXPECT_NE(ModalDriver::TextOf(box).find("Paper jam"), std::string::npos);
    EXPECT_EQ(box.windowTitle().toStdString(), "");
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    ModalDriver::Press(box, QMessageBox::Ok);
  });
  EXPECT_EQ(wait.Run([]() -> int { throw CCmdError(std::string("Paper jam")); }), -1);
}

TEST(WaitDialogTest, ShowsTheMessageBlinkingAndCannotBeEscaped) {
  CWaitDialog wait;
  wait.SetMessage("Clearing", true);
  std::atomic<bool> release{false};
  std::vector<std::string> seen;
  ModalDriver driver;
  driver.OnDialog("158", [&](CDialog& d) {
    d.SendCommand(kIdCancel);  // Escape does nothing while the job runs
    EXPECT_TRUE(d.IsOpen());
    // Watch the text for a while: blanked every fourth blink tick, shown otherwise.
    auto* watcher = new QTimer(d.Window());
    QObject::connect(watcher, &QTimer::timeout, [&, watcher, &d = d] {
      seen.push_back(d.GetDlgItemText(CWaitDialog::kIdMessage));
      if (seen.size() >= 60) {
        watcher->stop();
        release = true;
      }
    });
    watcher->start(25);
  });
  // The job spins until the watcher has seen enough, so the dialog stays open for the whole
  // sampling.
  EXPECT_EQ(wait.Run([&] {
              while (!release) std::this_thread::yield();
              return 7;
            }),
            7);
  // Both the text and the blank state must have been sampled at least once.
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Clearing"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), ""), seen.end());
}

TEST(WaitDeviceArrivalTest, AttentionTextFollowsTheMessage) {
  std::string text = CWaitDeviceArrival::AttentionText("Wait!\nA little more.");
  EXPECT_EQ(text.rfind("Wait!\nA little more.<Attention>\nDo not turn off your computer", 0), 0u);
  EXPECT_NE(text.find("\nAvoid going into stand-by mode during upgrading."), std::string::npos);
  // The message brings one line break, so the attention text adds five.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
}

// A total count written before the restart reads back afterwards, which shows the reopened scanner
// object reaches the same device.
TEST(WaitDeviceArrivalTest, RestartsAndReopensTheScanner) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.SetTotalCount(1234);
  int returnsBefore = harness.Device().Returns();
  CWaitDeviceArrival wait(Translate("Wait!\nA little more."));
  ModalDriver driver;
  driver.OnDialog("WaitDeviceArrival", [](CDialog& d) {
    std::string text = d.GetDlgItemText(CWaitDeviceArrival::kIdMessage);
    EXPECT_EQ(text.rfind("Wait!\nA little more.<Attention>", 0), 0u);
  });
  EXPECT_EQ(wait.DoModal(), kIdOk);
  // The device went away and came back, and the scanner object talks to it again.
  EXPECT_GT(harness.Device().Returns(), returnsBefore);
  EXPECT_EQ(scanner.ReadTotalCount(), 1234);
  EXPECT_FALSE(scanner.IsBootMode());
}

TEST(WaitDeviceArrivalTest, EachArrivalPostponesTheReopen) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  const int returnsBefore = harness.Device().Returns();
  using Clock = std::chrono::steady_clock;
  Clock::time_point secondArrival;
  CWaitDeviceArrival wait("Wait!");
  ModalDriver driver;
  driver.OnDialog("WaitDeviceArrival", [&](CDialog&) {
    // The device's own return starts the 4-second wait; another arrival 1.5 s into it
    // starts it again.
    ASSERT_TRUE(WaitFor([&] { return harness.Device().Returns() > returnsBefore; }));
    const Clock::time_point firstSeen = Clock::now();
    WaitFor([&] { return Clock::now() - firstSeen >= std::chrono::milliseconds(1500); }, 5000);
    secondArrival = Clock::now();
    harness.Device().AnnounceArrival();
  });
  EXPECT_EQ(wait.DoModal(), kIdOk);
  ASSERT_TRUE(driver.Finished());
  // Timers may fire a little early (5 %), never 1.5 s early.
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - secondArrival);
  // Four seconds less five percent is 3800 ms. Had the second arrival not restarted the wait, the
  // reopen would come about 2500 ms after it, and this check would fail.
  EXPECT_GE(waited.count(), 3800);
  EXPECT_TRUE(harness.Scanner().IsNormalMode());
}

TEST(FactoryWaitDeviceTest, ArrivalNeedsTheMakersVendorAndAKnownProduct) {
  const std::vector<uint16_t> products = {0x0410, 0x0400};
  struct Case {
    const char* path;
    bool known;
  };
  // Both path styles match: lower case with # separators, and upper case with backslashes. Both
  // vendor ids of the first two cases count, but the product id must be in the list.
  for (Case c : {Case{"\\\\?\\usb#vid_f5a0&pid_0410#5&1a2b", true},
                 Case{"USB\\VID_F5A1&PID_0400\\0001", true},
                 Case{"USB\\VID_F5A0&PID_0999\\0001", false},  // the maker's, but unknown
                 Case{"USB\\VID_046D&PID_0410\\0001", false},  // another maker
                 Case{"", false}}) {
    EXPECT_EQ(CFactoryWaitDeviceDlg::IsKnownArrival(c.path, products), c.known) << c.path;
  }
}

}  // namespace
