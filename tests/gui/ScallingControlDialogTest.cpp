// The scaling control dialog against the virtual scanner: the scales and the three-position
// registration are read at the start, Set writes what was edited, Reset, refused entries and
// command errors leave the dialog open.
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "adjust/RegistPositions.h"
#include "gui/adjust/CScallingControlDialog.h"
#include "scanner/CScannerKestrel.h"

namespace {

using Dlg = CScallingControlDialog;

// Left on 24 (1.0 mm), off -12; middle on 60, off 0; right on 101 (4.3 mm), off 7;
// front-to-back offset 16.
RegistPositions KnownRegist() {
  // Each position holds the "on" and "off" values in dots. The dialog shows them in millimetres
  // with one decimal.
  RegistPositions set;
  set.positions[RegistPositions::kLeft] = {24, -12};
  set.positions[RegistPositions::kMiddle] = {60, 0};
  set.positions[RegistPositions::kRight] = {101, 7};
  set.offset = 16;
  return set;
}

// Reads back the extended registration set that the dialog writes, so the test compares against
// the device rather than the dialog's own copy.
RegistPositions DeviceRegist(CScannerKestrel& scanner) {
  return RegistPositions::Decode(scanner.ReadRegistData(CScanner::kRegistSetExtended));
}

TEST(ScallingControlDialogTest, ShowsTheScannerValuesAndSetWritesTheEditedOnes) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.WriteScaleRate(33751);
  scanner.WriteRegistData(CScanner::kRegistSetExtended, KnownRegist().Encode());
  ModalDriver driver;
  driver.OnDialog("Scaling Control", [&](CDialog& d) {
    // 32768 is the unity rate, as the reset test below shows. 33751 / 32768 is about 1.0300, which
    // shows as 3.00 percent.
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdFactoryPercent), "3.00 percent");
    EXPECT_EQ(d.TrackBar(Dlg::kIdFactoryScale).GetPos(), 33751);
    // The user scale lies at byte 44 of the user page, which this scanner shares.
    EXPECT_EQ(d.TrackBar(Dlg::kIdUserScale).GetPos(), scanner.ReadScaleValue());
    struct Shown {
      int id;
      const char* text;
    };
    // In this conversion 60 dots shows as 2.5, -12 as -0.5 and 7 as 0.3.
    for (Shown s : {Shown{Dlg::kIdLeftOn, "1.0"}, Shown{Dlg::kIdLeftOff, "-0.5"}, Shown{Dlg::kIdMiddleOn, "2.5"},
                    Shown{Dlg::kIdMiddleOff, "0.0"}, Shown{Dlg::kIdRightOn, "4.3"}, Shown{Dlg::kIdRightOff, "0.3"}}) {
      EXPECT_EQ(d.GetDlgItemText(s.id), s.text) << s.id;
    }
    d.TrackBar(Dlg::kIdFactoryScale).Widget()->setValue(32440);  // -1 percent, as a drag leaves it
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdFactoryPercent), "-1.00 percent");
    // Only this field is edited. Typed millimetres go back to dots, so -2.54 becomes -60.
    Retype(d, Dlg::kIdMiddleOff, QStringLiteral("-2.54"));
    d.ClickItem(Dlg::kIdSet);
    d.ClickItem(Dlg::kIdClose);
  });
  Dlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(scanner.ReadScaleRate(), 32440);
  RegistPositions written = DeviceRegist(scanner);
  RegistPositions expected = KnownRegist();
  // Only the edited field differs from what was written at the start. The factory rate was changed
  // by the slider.
  expected.positions[RegistPositions::kMiddle].off = -60;
  for (int p = 0; p < 3; ++p) {
    // Untouched fields keep their exact dots although "4.3" mm would be 102 dots.
    EXPECT_EQ(written.positions[p].on, expected.positions[p].on) << p;
    EXPECT_EQ(written.positions[p].off, expected.positions[p].off) << p;
  }
  EXPECT_EQ(written.offset, 16);
}

TEST(ScallingControlDialogTest, ResetThenSetWritesUnityAndZero) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.WriteScaleRate(31785);
  scanner.WriteRegistData(CScanner::kRegistSetExtended, KnownRegist().Encode());
  ModalDriver driver;
  driver.OnDialog("Scaling Control", [&](CDialog& d) {
    d.ClickItem(Dlg::kIdReset);
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdFactoryPercent), "0.00 percent");
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdUserPercent), "0.00 percent");
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdRightOn), "0.0");
    // Reset alone writes nothing.
    EXPECT_EQ(scanner.ReadScaleRate(), 31785);
    d.ClickItem(Dlg::kIdSet);
    d.ClickItem(Dlg::kIdClose);
  });
  Dlg dialog;
  dialog.DoModal();
  // After Reset and Set, both rates hold unity, 32768, and every registration value is zero.
  EXPECT_EQ(scanner.ReadScaleRate(), 32768);
  EXPECT_EQ(scanner.ReadScaleValue(), 32768);
  RegistPositions written = DeviceRegist(scanner);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(written.positions[p].on, 0) << p;
    EXPECT_EQ(written.positions[p].off, 0) << p;
  }
}

TEST(ScallingControlDialogTest, RefusedEntryAndCommandErrorLeaveTheDialogOpen) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.WriteScaleRate(32768);
  scanner.WriteRegistData(CScanner::kRegistSetExtended, KnownRegist().Encode());
  ModalDriver driver;
  driver
      .OnDialog("Scaling Control",
                [&](CDialog& d) {
                  // The malformed "1..5" makes Set refuse the entry with an error box, before the
                  // scale rate is written.
                  Retype(d, Dlg::kIdLeftOn, QStringLiteral("1..5"));
                  d.TrackBar(Dlg::kIdFactoryScale).SetPos(33000);
                  d.ClickItem(Dlg::kIdSet);
                })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "Invalid Parameter Error");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Scaling Control",
                [&](CDialog& d) {
                  EXPECT_EQ(scanner.ReadScaleRate(), 32768);  // nothing written
                  Retype(d, Dlg::kIdLeftOn, QStringLiteral("1.5"));
                  // Arms a one-time fault in the virtual device, so the next command fails with
                  // sense data. The error box that follows is only checked for having some text.
                  harness.Device().Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0xFF},
                                            {"subcode", 0x48}, {"key", 5}, {"asc", 0x24}});
                  d.ClickItem(Dlg::kIdSet);
                })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_FALSE(ModalDriver::TextOf(box).empty());
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Scaling Control", [&](CDialog& d) {
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(DeviceRegist(scanner).positions[RegistPositions::kLeft].on, 24);
        d.ClickItem(Dlg::kIdSet);  // the fault fired once: now it is written
        d.ClickItem(Dlg::kIdClose);
      });
  Dlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  // The first two Sets wrote nothing. The third wrote "1.5" mm as 35 dots and the slider's rate of
  // 33000.
  EXPECT_EQ(DeviceRegist(scanner).positions[RegistPositions::kLeft].on, 35);
  EXPECT_EQ(scanner.ReadScaleRate(), 33000);
}

}  // namespace
