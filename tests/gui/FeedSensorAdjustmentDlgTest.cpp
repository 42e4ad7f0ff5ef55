// The feed sensor dialog against the virtual scanner: the live level follows the tray, Set
// stores the shown level, a failed write keeps the dialog open with its own message.
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "GuiWait.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "gui/adjust/CFeedSensorAdjustmentDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

using Dlg = CFeedSensorAdjustmentDlg;

// Compares the reference field's text with the level written in decimal.
bool LevelIs(CDialog& d, int level) { return d.GetDlgItemText(Dlg::kIdReference) == std::to_string(level); }

TEST(FeedSensorAdjustmentDlgTest, LiveLevelFollowsTheTrayAndSetStoresIt) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  harness.Device().Control({{"op", "paper"}, {"tray", 0}});
  scanner.WriteFeedSensorInitial(77);
  // Sensor value index 2, read with an empty tray, is the level the dialog should show first.
  const int empty = scanner.ReadSensorValues()[2];
  ModalDriver driver;
  driver.OnDialog("Feed Sensor Adjustment", [&](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdInitial), "77");
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdChata), "10");
    EXPECT_TRUE(WaitFor([&] { return LevelIs(d, empty); })) << d.GetDlgItemText(Dlg::kIdReference);
    // Paper on the tray absorbs light: the shown level drops with it.
    harness.Device().Control({{"op", "paper"}, {"tray", 5}});
    // Five sheets lower the reading by 60 from the empty level on the virtual scanner.
    EXPECT_TRUE(WaitFor([&] { return LevelIs(d, empty - 60); })) << d.GetDlgItemText(Dlg::kIdReference);
    d.ClickItem(Dlg::kIdSet);
    // Set writes the shown level as the reference, and the Initial field then shows the same
    // value.
    EXPECT_EQ(scanner.ReadFeedSensorReference(), empty - 60);
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdInitial), std::to_string(empty - 60));
    d.ClickItem(Dlg::kIdClose);
  });
  Dlg dialog;
  EXPECT_EQ(dialog.DoModal(), Dlg::kIdClose);
  EXPECT_TRUE(driver.Finished());
  // The history holds at most Chata readings.
  EXPECT_LE(dialog.History().ReadingCount(), 10u);
  // At least two readings, the empty level and the loaded level, must have been kept.
  EXPECT_GE(dialog.History().ReadingCount(), 2u);
}

TEST(FeedSensorAdjustmentDlgTest, FailedWriteShowsItsMessageAndStaysOpen) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  harness.Scanner().WriteFeedSensorInitial(50);
  ModalDriver driver;
  driver
      .OnDialog("Feed Sensor Adjustment",
                [&](CDialog& d) {
                  EXPECT_TRUE(WaitFor([&] { return !d.GetDlgItemText(Dlg::kIdReference).empty(); }));
                  // The injected sense error makes the write behind Set fail.
                  harness.Device().Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0xFF},
                                            {"subcode", 0x4E}, {"key", 4}, {"asc", 0x44}});
                  d.ClickItem(Dlg::kIdSet);
                })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), Dlg::kSetError);
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Feed Sensor Adjustment", [&](CDialog& d) {
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.GetDlgItemText(Dlg::kIdInitial), "50");
        // Escape closes; it does not press Set, although Set has the Cancel id.
        PressKey(d.Window(), Qt::Key_Escape);
      });
  Dlg dialog;
  // Escape ends the dialog with the Close id, as the Close button does.
  EXPECT_EQ(dialog.DoModal(), Dlg::kIdClose);
  EXPECT_TRUE(driver.Finished());
  // The failed write left the stored value at the 50 written before opening.
  EXPECT_EQ(harness.Scanner().ReadFeedSensorReference(), 50);
}

TEST(FeedSensorAdjustmentDlgTest, ChataOutsideItsRangeIsReplacedByTheSpinPosition) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  struct Case {
    const char* typed;
    const char* shown;
  };
  ModalDriver driver;
  driver.OnDialog("Feed Sensor Adjustment", [&](CDialog& d) {
    // The spin allows 1 to 16.
    CSpinCtrl spin = d.Spin(Dlg::kIdChataSpin);
    EXPECT_EQ(spin.GetLower(), 1);
    EXPECT_EQ(spin.GetUpper(), 16);
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(Dlg::kIdChata));
    ASSERT_NE(edit, nullptr);
    // Whole texts, as a paste brings them.
    for (Case c : {Case{"4", "4"}, Case{"17", "4"}, Case{"16", "16"}, Case{"0", "16"}, Case{"", "16"},
                   Case{"x", "16"}}) {
      // A valid text moves the spin position; an out-of-range, empty or non-numeric one is
      // replaced by the current position. So 17 shows 4, the value before it, and 0, empty and x
      // all show 16.
      edit->setText(QString::fromUtf8(c.typed));
      EXPECT_EQ(d.GetDlgItemText(Dlg::kIdChata), c.shown) << c.typed;
    }
    d.ClickItem(Dlg::kIdClose);
  });
  Dlg dialog;
  dialog.DoModal();
  // The last accepted value, 16, is what the history keeps after close.
  EXPECT_EQ(dialog.History().GetChata(), 16);
}

}  // namespace
