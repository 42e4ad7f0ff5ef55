/*
 * Drives the scanner service dialogs modally against a scanner opened through AppHarness, and
 * checks both what they show and what reaches the scanner. Each test seeds the scanner, queues
 * ModalDriver handlers in the order the dialogs and message boxes will appear, then calls DoModal.
 * Each queued handler inspects or edits one appearance and closes it. A refused value brings a
 * message box and then the same dialog again, so those tests queue the dialog twice with a box
 * handler between. The last test checks the number parsing and millimetre formatting the dialogs
 * rely on.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "gui/framework/CSpinWidget.h"
#include "gui/framework/NumberText.h"
#include "gui/scanner/CCountersDlg.h"
#include "gui/scanner/CLongSizeDlg.h"
#include "gui/scanner/CSerialNumberDlg.h"
#include "gui/scanner/CSetCounterDlg.h"
#include "gui/scanner/CSetMaximumDocumentSizeDlg.h"
#include "gui/scanner/CSetSleepModeDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

TEST(LongSizeDlgTest, Refuses355Point5AndTakes355Point6) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  // 1'000'000 micrometres is stored, which the dialog shows as 1000 mm, also the top of its range
  // text.
  harness.Scanner().SetMaxDocumentLength(1'000'000);
  ModalDriver driver;
  driver
      .OnDialog("Document Length",
                [](CDialog& d) {
                  // The range text shows 355 as the lower bound, yet below 355.5 is refused and
                  // 355.6 taken, so the shown text does not give the exact limit.
                  EXPECT_EQ(d.GetDlgItemText(CLongSizeDlg::kIdRange), " mm ( 355 - 1000)");
                  EXPECT_EQ(d.GetDlgItemText(CLongSizeDlg::kIdLength), "1000");
                  Retype(d, CLongSizeDlg::kIdLength, QStringLiteral("355.5"));
                  d.ClickItem(kIdOk);
                })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "Invalid Parameter Error");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Document Length", [&harness](CDialog& d) {
        // Refused: nothing was written and the dialog is still there.
        EXPECT_EQ(harness.Scanner().ReadMaxDocumentLength(), 1'000'000u);
        // The same dialog is still open, so a corrected value can be typed into it.
        Retype(d, CLongSizeDlg::kIdLength, QStringLiteral("355.6"));
        d.ClickItem(kIdOk);
      });
  CLongSizeDlg dialog;
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  // 355.6 mm is stored as 355'600 micrometres.
  EXPECT_EQ(harness.Scanner().ReadMaxDocumentLength(), 355'600u);
}

TEST(CountersDlgTest, ShowsTheCountersAndTheRollerCount) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.SetTotalCount(12345);
  // Service fields are seeded as 32-bit values at their offsets in the service page.
  scanner.SetServiceField32(CServiceData::kRollerBaseCountOffset, 5000);
  scanner.SetServiceField32(CServiceData::kReplacementCount1Offset, 1200);
  scanner.SetServiceField32(CServiceData::kJamCountP02Offset, 7);
  ModalDriver driver;
  driver.OnDialog("Counter", [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CCountersDlg::kIdTotal), "12345");
    EXPECT_EQ(d.GetDlgItemText(CCountersDlg::kIdJamP02), "7");
    EXPECT_EQ(d.GetDlgItemText(CCountersDlg::kIdReplacement1), "1200");
    // 3800 is the 5000 roller base less the 1200 replacement count seeded above.
    EXPECT_EQ(d.GetDlgItemText(CCountersDlg::kIdRoller), "3800");
    EXPECT_FALSE(d.IsItemModified(CCountersDlg::kIdTotal));
    // The spin control's identifier is kSpinOffset above the edit it steps.
    CSpinCtrl spin = d.Spin(CCountersDlg::kIdTotal + CCountersDlg::kSpinOffset);
    EXPECT_EQ(spin.GetLower(), 0);
    // The spin covers 0 up to the largest signed 32-bit value.
    EXPECT_EQ(spin.GetUpper(), 0x7FFFFFFF);
    // A service user reads, the administrator's controls stay off.
    EXPECT_FALSE(d.IsItemEnabled(CCountersDlg::kIdWrite));
    EXPECT_FALSE(d.IsItemEnabled(CCountersDlg::kIdSerialNumber));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(d.GetDlgItem(CCountersDlg::kIdTotal))->isReadOnly());
    EXPECT_TRUE(d.IsItemEnabled(CCountersDlg::kIdReset));
    d.ClickItem(CCountersDlg::kIdClose);
  });
  CCountersDlg dialog;
  dialog.DoModal();
}

TEST(CountersDlgTest, AdministratorWritesChangedCounters) {
  // At harness level 6 the Write button is enabled, unlike the level-1 run above.
  AppHarness harness(6);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.SetTotalCount(100);
  scanner.SetServiceField32(CServiceData::kJamCountP01Offset, 5);
  ModalDriver driver;
  driver
      .OnDialog("Counter",
                [](CDialog& d) {
                  EXPECT_TRUE(d.IsItemEnabled(CCountersDlg::kIdWrite));
                  // Stepped with the arrows, and typed.
                  d.Spin(CCountersDlg::kIdJamP01 + CCountersDlg::kSpinOffset).Widget()->Step(+1);
                  // 3,000,000,000 is above 0x7FFFFFFF (2,147,483,647), the top of the counters'
                  // range.
                  Retype(d, CCountersDlg::kIdReplacement3, QStringLiteral("3000000000"));
                  d.ClickItem(CCountersDlg::kIdWrite);
                })
      .OnMessageBox([](QMessageBox& box) {
        // Beyond 7FFFFFFFh: refused, nothing written.
        EXPECT_EQ(ModalDriver::TextOf(box), "Invalid Parameter Error");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Counter", [](CDialog& d) {
        Retype(d, CCountersDlg::kIdReplacement3, QStringLiteral("9"));
        d.ClickItem(CCountersDlg::kIdWrite);
        // The stepped value survives the refused write: 5 plus one step is 6.
        EXPECT_EQ(d.GetDlgItemText(CCountersDlg::kIdJamP01), "6");
        EXPECT_EQ(d.GetDlgItemText(CCountersDlg::kIdReplacement3), "9");
        // After a successful write the edit no longer counts as modified.
        EXPECT_FALSE(d.IsItemModified(CCountersDlg::kIdJamP01));
        d.ClickItem(CCountersDlg::kIdClose);
      });
  CCountersDlg dialog;
  dialog.DoModal();
  CServiceData page = scanner.ReadServicePage();
  // The total was never edited, so it stays at the seeded 100.
  EXPECT_EQ(page.GetTotalCount(), 100);
  EXPECT_EQ(page.GetJamCount(1), 6u);
  EXPECT_EQ(page.GetReplacementCount(3), 9u);
}

TEST(SetCounterDlgTest, WritesOnlyAModifiedNumber) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  harness.Scanner().SetTotalCount(500);
  ModalDriver driver;
  driver.OnDialog("Change Counter", [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CSetCounterDlg::kIdCount), "500");
    d.ClickItem(kIdOk);  // unchanged: nothing written
  });
  CSetCounterDlg first;
  EXPECT_EQ(first.DoModal(), kIdOk);
  // An unchanged number leaves the stored 500 as it was.
  EXPECT_EQ(harness.Scanner().ReadTotalCount(), 500);

  ModalDriver second;
  second
      .OnDialog("Change Counter",
                [](CDialog& d) {
                  // Trailing letters make the text no whole number, so a box refuses it.
                  Retype(d, CSetCounterDlg::kIdCount, QStringLiteral("12x"));
                  d.ClickItem(kIdOk);
                })
      .OnMessageBox([](QMessageBox& box) { ModalDriver::Press(box, QMessageBox::Ok); })
      .OnDialog("Change Counter", [](CDialog& d) {
        // A negative count is accepted and read back as -3.
        Retype(d, CSetCounterDlg::kIdCount, QStringLiteral("-3"));
        d.ClickItem(kIdOk);  // written in a wait dialog
      });
  CSetCounterDlg dialog;
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_EQ(harness.Scanner().ReadTotalCount(), -3);
}

TEST(ServiceDataDialogsTest, SerialSleepAndDocumentSize) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.SetSerialNumber("DM000001");
  scanner.SetSleepMode(false);
  scanner.SetMaxDocumentLength(355'600);
  ModalDriver driver;
  driver
      .OnDialog("Serial Number",
                [](CDialog& d) {
                  EXPECT_EQ(d.GetDlgItemText(CSerialNumberDlg::kIdSerial), "DM000001");
                  // Eighteen characters are typed, and the dialog keeps the first sixteen, as both
                  // its own value and the scanner's read-back show.
                  Retype(d, CSerialNumberDlg::kIdSerial, QStringLiteral("AB1234567890123456"));
                  d.ClickItem(kIdOk);
                })
      .OnDialog("Set Sleep Mode",
                [](CDialog& d) {
                  EXPECT_TRUE(d.IsItemChecked(CSetSleepModeDlg::kIdOff));
                  EXPECT_FALSE(d.IsItemChecked(CSetSleepModeDlg::kIdOn));
                  // Choosing On clears Off; after OK the scanner's sleep time reads 10000.
                  d.ClickItem(CSetSleepModeDlg::kIdOn);
                  d.ClickItem(kIdOk);
                })
      .OnDialog("Maximum Document Size", [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CSetMaximumDocumentSizeDlg::kIdLowerText), "355.6(mm)");
        EXPECT_EQ(d.GetDlgItemText(CSetMaximumDocumentSizeDlg::kIdUpperText), "1000.0(mm)");
        EXPECT_TRUE(d.IsItemChecked(CSetMaximumDocumentSizeDlg::kIdLower));
        // Choosing Upper writes the 1000.0 mm maximum, read back as 1'000'000 micrometres.
        d.ClickItem(CSetMaximumDocumentSizeDlg::kIdUpper);
        d.ClickItem(kIdOk);
      });
  CSerialNumberDlg serial;
  EXPECT_EQ(serial.DoModal(), kIdOk);
  EXPECT_EQ(serial.GetSerialNumber(), "AB12345678901234");
  EXPECT_EQ(scanner.ReadSerialNumber(), "AB12345678901234");
  CSetSleepModeDlg sleep;
  sleep.DoModal();
  EXPECT_EQ(scanner.ReadSleepTime(), 10000u);
  CSetMaximumDocumentSizeDlg size;
  size.DoModal();
  EXPECT_EQ(scanner.ReadMaxDocumentLength(), 1'000'000u);
}

TEST(NumberTextTest, WholeNumbersAndMillimetres) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  // Bounds are inclusive: INT32_MIN parses while 2147483648, one above INT32_MAX, does not;
  // surrounding spaces and a leading plus are accepted, and empty text, trailing letters or a
  // decimal point give no value.
  for (Case c : {Case{"12", 12}, Case{" -3 ", -3}, Case{"+7", 7}, Case{"", std::nullopt},
                 Case{"12x", std::nullopt}, Case{"1.5", std::nullopt}, Case{"2147483648", std::nullopt},
                 Case{"-2147483648", INT32_MIN}}) {
    EXPECT_EQ(ParseWholeNumber(c.text, INT32_MIN, INT32_MAX), c.value) << c.text;
  }
  // Micrometres are shown as millimetres with trailing fractional zeros dropped, and the point too
  // when nothing is left: 1'000'000 gives 1000, 5 gives 0.005.
  EXPECT_EQ(MicrometresAsMillimetres(355'600), "355.6");
  EXPECT_EQ(MicrometresAsMillimetres(1'000'000), "1000");
  EXPECT_EQ(MicrometresAsMillimetres(12'345), "12.345");
  EXPECT_EQ(MicrometresAsMillimetres(5), "0.005");
}

}  // namespace
