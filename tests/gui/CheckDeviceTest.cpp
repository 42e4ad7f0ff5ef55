/*
 * Drives the Check Device and Check Imprinter dialogs against the virtual scanner of AppHarness,
 * whose Device().Control calls set parts, error log, imprinter state and faults before or while a
 * dialog runs. Each test queues ModalDriver steps that read lists and texts, click buttons and
 * close the dialog. A message-box step sits between dialog steps where a failure must be shown. A
 * last test checks DecodeImprinterState on replies of different lengths.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "GuiWait.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "gui/dialogs/CCheckDeviceDlg.h"
#include "gui/dialogs/CCheckImprinterDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

TEST(CheckDeviceTest, ListsPartsSerialAndErrorLog) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  // The device answers with these two parts; MAIN comes ahead of them, giving three rows.
  harness.Device().Control({{"op", "parts"},
                            {"parts", {{{"name", "FPGA"}, {"version", "2.10"}},
                                       {{"name", "BOOT"}, {"version", "0.99"}}}}});
  harness.Device().Control(
      {{"op", "errorlog"},
       {"records", {{{"time", "2023/04/05 06:07:08"}, {"code", "E034"}}, {{"code", "J001"}}}}});
  harness.Scanner().SetSerialNumber("DM000777");
  ModalDriver driver;
  driver.OnDialog("Check Device", [](CDialog& d) {
    CListViewCtrl parts = d.ListView(CCheckDeviceDlg::kIdDevices);
    EXPECT_TRUE(parts.HasGridLines());
    EXPECT_EQ(parts.GetColumnHeading(0), "Device");
    EXPECT_EQ(parts.GetColumnHeading(1), "Version");
    // The two columns share the width; the second takes the odd pixel.
    int width = parts.GetClientWidth();
    // For example, a width of 301 gives 150 and 151.
    EXPECT_EQ(parts.GetColumnWidth(0), width / 2);
    EXPECT_EQ(parts.GetColumnWidth(0) + parts.GetColumnWidth(1), width);
    ASSERT_EQ(parts.GetItemCount(), 3);
    EXPECT_EQ(parts.GetItemText(0, 0), "MAIN");
    EXPECT_EQ(parts.GetItemText(1, 0), "FPGA");
    EXPECT_EQ(parts.GetItemText(1, 1), "2.10");
    EXPECT_EQ(parts.GetItemText(2, 1), "0.99");
    EXPECT_EQ(d.GetDlgItemText(CCheckDeviceDlg::kIdSerial), "DM000777");

    CListViewCtrl log = d.ListView(CCheckDeviceDlg::kIdErrorLog);
    EXPECT_EQ(log.GetColumnHeading(0), "Error Code");
    EXPECT_EQ(log.GetItemCount(), 0);  // read only on Update
    d.ClickItem(CCheckDeviceDlg::kIdUpdate);
    // Update fills 64 rows though only two records were supplied; a record without a time reads No
    // Time.
    ASSERT_EQ(log.GetItemCount(), 64);
    EXPECT_EQ(log.GetItemText(0, 0), "E034");
    EXPECT_EQ(log.GetItemText(0, 1), "2023/04/05 06:07:08");
    EXPECT_EQ(log.GetItemText(1, 0), "J001");
    EXPECT_EQ(log.GetItemText(1, 1), "No Time");
    d.ClickItem(CCheckDeviceDlg::kIdClose);
  });
  CCheckDeviceDlg dialog;
  dialog.DoModal();
}

TEST(CheckDeviceTest, SerialKeepsFifteenCharactersAndEnterDoesNotClose) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  ModalDriver driver;
  driver.OnDialog("Check Device", [](CDialog& d) {
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(CCheckDeviceDlg::kIdSerial));
    // Twenty characters are entered; only the first fifteen reach the scanner on SetSerial.
    edit->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    PressKey(edit, Qt::Key_Return, QStringLiteral("\r"));
    // Both Return and keypad Enter are pressed, and neither may close the dialog.
    PressKey(edit, Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_TRUE(d.Window()->isVisible());
    d.ClickItem(CCheckDeviceDlg::kIdSetSerial);
    d.ClickItem(CCheckDeviceDlg::kIdClose);
  });
  CCheckDeviceDlg dialog;
  // Close ends the dialog with kIdCancel.
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  EXPECT_EQ(harness.Scanner().ReadSerialNumber(), "ABCDEFGHIJKLMNO");
}

TEST(CheckDeviceTest, HundredPartsAtMostAndNoneWhenIndexZeroIsEmpty) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  nlohmann::json parts = nlohmann::json::array();
  // MAIN and 99 more: every index the device check asks for answers with a part.
  for (int i = 0; i < 99; ++i) parts.push_back({{"name", "P" + std::to_string(i)}, {"version", "1"}});
  harness.Device().Control({{"op", "parts"}, {"parts", parts}});
  {
    ModalDriver driver;
    driver.OnDialog("Check Device", [](CDialog& d) { d.ClickItem(CCheckDeviceDlg::kIdClose); });
    CCheckDeviceDlg dialog;
    dialog.DoModal();
    // The names stay readable after DoModal: MAIN plus the 99 parts gives 100.
    EXPECT_EQ(dialog.DeviceNames().size(), 100u);
  }
  // A failing read of index 0 lists nothing and shows no error.
  harness.Device().Control({{"op", "fault"}, {"kind", "sense"}, {"key", 5}, {"asc", 0x24},
                            {"opcode", 0xFF}, {"subcode", 0xCF}});
  ModalDriver driver;
  driver.OnDialog("Check Device", [](CDialog& d) {
    EXPECT_EQ(d.ListView(CCheckDeviceDlg::kIdDevices).GetItemCount(), 0);
    d.ClickItem(CCheckDeviceDlg::kIdClose);
  });
  CCheckDeviceDlg dialog;
  dialog.DoModal();
}

TEST(CheckDeviceTest, ButtonFailuresAreShownAndTheDialogStays) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  // No imprinter: the flush is refused by the scanner.
  harness.Device().Control({{"op", "imprinter"}, {"installed", false}});
  ModalDriver driver;
  driver.OnDialog("Check Device", [](CDialog& d) { d.ClickItem(CCheckDeviceDlg::kIdFlush); })
      .OnMessageBox([](QMessageBox& box) {
        // The error box has an empty title but some text.
        EXPECT_EQ(box.windowTitle().toStdString(), "");
        EXPECT_FALSE(ModalDriver::TextOf(box).empty());
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Check Device", [](CDialog& d) { d.ClickItem(CCheckDeviceDlg::kIdClose); });
  CCheckDeviceDlg dialog;
  dialog.DoModal();
}

TEST(CheckImprinterTest, TextsFollowTheStateAndLampsEveryTick) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  harness.Device().Control({{"op", "imprinter"}, {"installed", true}, {"headDetected", true}, {"version", 3}});
  ModalDriver driver;
  driver.OnDialog("Check Imprinter", [&harness](CDialog& d) {
    // The driver hands over a CDialog; the cast reaches the imprinter dialog's lamp counter.
    auto& imprinter = static_cast<CCheckImprinterDlg&>(d);
    EXPECT_EQ(d.GetDlgItemText(CCheckImprinterDlg::kIdVersion), "3");
    EXPECT_EQ(d.GetDlgItemText(CCheckImprinterDlg::kIdDetectHead), "Detected");
    EXPECT_EQ(d.GetDlgItemText(CCheckImprinterDlg::kId16V), "ON");
    // Texts set by hand stay while the state does not change; the lamps keep being drawn.
    d.SetDlgItemText(CCheckImprinterDlg::kIdDetectHead, "unchanged");
    int lamps = imprinter.LampUpdates();
    // Three further lamp updates mean several ticks passed without rewriting the hand-set text.
    ASSERT_TRUE(WaitFor([&] { return imprinter.LampUpdates() >= lamps + 3; }));
    EXPECT_EQ(d.GetDlgItemText(CCheckImprinterDlg::kIdDetectHead), "unchanged");
    // The state changes while the dialog runs; a later tick must rewrite both texts.
    harness.Device().Control({{"op", "imprinter"}, {"headDetected", false}});
    ASSERT_TRUE(WaitFor([&] {
      return d.GetDlgItemText(CCheckImprinterDlg::kIdDetectHead) == "Not Detected";
    }));
    EXPECT_EQ(d.GetDlgItemText(CCheckImprinterDlg::kId16V), "OFF");
    d.ClickItem(CCheckImprinterDlg::kIdClose);
  });
  CCheckImprinterDlg dialog;
  dialog.DoModal();
}

TEST(ImprinterStateTest, ShortRepliesAreRefused) {
  // Three bytes are refused; the four-byte and ten-byte replies decode, and firstByte() returns
  // the reply's first byte.
  EXPECT_FALSE(DecodeImprinterState({0, 0, 0}).has_value());
  auto detected = DecodeImprinterState({5, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(detected);
  EXPECT_TRUE(detected->headDetected);
  EXPECT_EQ(detected->firstByte(), 5);
  auto none = DecodeImprinterState({0, 0, 0x80, 0x20});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->headDetected);
  EXPECT_FALSE(none->secondFlag);
}

}  // namespace
