// The administrator's test bench against the virtual scanner.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <filesystem>
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "GuiWait.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "gui/service/CTestDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

using Dlg = CTestDlg;

// Returns a handler that checks a message box's text, and its title when a caption is given, then
// presses OK; both strings are captured by value, so the handler can run after this call returns.
std::function<void(QMessageBox&)> ExpectBox(std::string text, std::string caption = "") {
  return [text, caption](QMessageBox& box) {
    EXPECT_EQ(ModalDriver::TextOf(box), text);
    if (!caption.empty()) EXPECT_EQ(box.windowTitle().toStdString(), caption);
    ModalDriver::Press(box, QMessageBox::Ok);
  };
}

TEST(TestDlgTest, CommandsSerialNumberAndScaleRate) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  // The rate starts at 32768 so the refused write can be seen to leave it untouched.
  scanner.WriteScaleRate(32768);
  ModalDriver driver;
  driver
      .OnDialog("Test",
                [](CDialog& d) {
                  d.ClickItem(Dlg::kIdTestUnitReady);
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdTestUnitReadyResult), "OK");
                  d.ClickItem(Dlg::kIdInquiry);
                  // The inquiry reply only has to contain the model name.
                  EXPECT_NE(d.GetDlgItemText(Dlg::kIdInquiryResult).find("KX-M410"), std::string::npos);
                  // Twenty characters: the first fifteen are kept.
                  Retype(d, Dlg::kIdSerial, QStringLiteral("ABCDEFGHIJ0123456789"));
                  d.ClickItem(Dlg::kIdSerialSet);
                  // Clearing the edit before reading back shows that the displayed serial came
                  // from the scanner.
                  d.SetDlgItemText(Dlg::kIdSerial, "");
                  d.ClickItem(Dlg::kIdSerialGet);
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdSerial), "ABCDEFGHIJ01234");
                  // 31783 is one below the lowest rate the box names.
                  Retype(d, Dlg::kIdScaleRate, QStringLiteral("31783"));
                  d.ClickItem(Dlg::kIdScaleSet);
                })
      .OnMessageBox(ExpectBox("Didn't set 31783. You Can Set from 31784 to 33752."))
      .OnDialog("Test",
                [&](CDialog& d) {
                  // Nothing was written; the value read back is shown.
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdScaleRate), "32768");
                  // 33752, the top of the accepted range, is written and read back.
                  Retype(d, Dlg::kIdScaleRate, QStringLiteral("33752"));
                  d.ClickItem(Dlg::kIdScaleSet);
                  EXPECT_EQ(scanner.ReadScaleRate(), 33752);
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdScaleRate), "33752");
                  // The buffer read reports its timing in a box titled with the block size and
                  // count.
                  d.ClickItem(Dlg::kIdReadBuffer);
                })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_NE(ModalDriver::TextOf(box).find(" [msec]"), std::string::npos);
        EXPECT_EQ(box.windowTitle().toStdString(), "ReadBuffer 65536[Bytes] x 10");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Test", [](CDialog& d) { d.ClickItem(Dlg::kIdClose); });
  Dlg dialog;
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  // Every queued handler must have been used.
  EXPECT_TRUE(driver.Finished());
}

TEST(TestDlgTest, BlinkAlternatesAndTheEepromIsReadAndErased) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  std::string bytes;
  // Each byte is written as two hex digits, the first i % 16 and the second (i * 3) % 16, so 256
  // bytes take 512 characters; byte 1 becomes 13 and byte 255 becomes FD, as checked below.
  for (int i = 0; i < 256; ++i) bytes += "0123456789ABCDEF"[i % 16], bytes += "0123456789ABCDEF"[(i * 3) % 16];
  harness.Device().Control({{"op", "eeprom"}, {"bytes", bytes}});
  auto device = [&harness] { return harness.Device().Device().StateJson().at("device"); };
  Dlg dialog;
  // The dialog's pause is replaced with one that does nothing.
  dialog.SetEepromPause([] {});
  ModalDriver driver;
  driver.OnDialog("Test", [&](CDialog& d) {
    // The first click starts blinking and the second stops it; the descriptor id's characters 4
    // and 5 read 02 and then 00.
    d.ClickItem(Dlg::kIdBlinkPowerLed);
    EXPECT_TRUE(device().at("powerLedBlinking").get<bool>());
    EXPECT_EQ(device().at("descriptorId").get<std::string>().substr(4, 2), "02");
    d.ClickItem(Dlg::kIdBlinkPowerLed);
    EXPECT_FALSE(device().at("powerLedBlinking").get<bool>());
    EXPECT_EQ(device().at("descriptorId").get<std::string>().substr(4, 2), "00");
    d.ClickItem(Dlg::kIdReadEeprom);
  });
  driver.OnDialog("Test", [&](CDialog& d) {
    // Eeprom() holds the bytes the read button fetched.
    const auto& eeprom = static_cast<Dlg&>(d).Eeprom();
    EXPECT_EQ(eeprom[0], 0x00);
    EXPECT_EQ(eeprom[1], 0x13);
    EXPECT_EQ(eeprom[255], 0xFD);
    d.ClickItem(Dlg::kIdEraseEeprom);
    d.ClickItem(Dlg::kIdClose);
  });
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  // After erasing, all 512 hex characters are F, so every byte is 0xFF.
  EXPECT_EQ(harness.Device().Control({{"op", "eeprom"}}).at("bytes").get<std::string>(), std::string(512, 'F'));
}

TEST(TestDlgTest, DfdWaveIsSavedOnlyOutsideTheBootFirmware) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  const std::string path = harness.TempPath("wave.dat");
  ModalDriver driver;
  driver
      .OnDialog("Test", [](CDialog& d) { d.ClickItem(Dlg::kIdDfdWave); })
      .OnFileDialog([&](QFileDialog& files) {
        // The file name goes into the dialog's own name field, found by its object name, and the
        // dialog is then accepted.
        auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        static_cast<QDialog&>(files).accept();
      })
      .OnDialog("Test", [&](CDialog& d) {
        // In the boot firmware the button does nothing: no file dialog comes.
        harness.Scanner().SetBootMode(true);
        d.ClickItem(Dlg::kIdDfdWave);
        // Boot mode is cleared again before closing.
        harness.Scanner().SetBootMode(false);
        d.ClickItem(Dlg::kIdClose);
      });
  Dlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  // The saved wave is 1024 bytes.
  EXPECT_EQ(std::filesystem::file_size(path), 1024u);
}

TEST(TestDlgTest, RestartsReopenTheScannerInTheRightFirmware) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  // Returns counts how often the virtual scanner came back, taken before any restart.
  const int returnsBefore = harness.Device().Returns();
  ModalDriver driver;
  driver
      .OnDialog("Test", [](CDialog& d) { d.ClickItem(Dlg::kIdReselect); })
      .OnMessageBox([&](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "reset");
        // The person answers once the scanner is back.
        ASSERT_TRUE(WaitFor([&] { return harness.Device().Returns() > returnsBefore; }));
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Test", [&](CDialog& d) {
        // After the reset the scanner is back in normal firmware with the same model.
        EXPECT_TRUE(scanner.IsNormalMode());
        EXPECT_EQ(scanner.GetModelName(), "KX-M410");
        d.ClickItem(Dlg::kIdReconnectTest);
      })
      .OnDialog("Test", [&](CDialog& d) {
        // The first attempt after the 6 s pause succeeded: nine attempts were left.
        EXPECT_EQ(d.GetDlgItemText(Dlg::kIdAttempts), "9");
        EXPECT_TRUE(scanner.IsNormalMode());
        d.ClickItem(Dlg::kIdClose);
      });
  Dlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  // The two restarts together bring the scanner back at least twice.
  EXPECT_GE(harness.Device().Returns(), returnsBefore + 2);
}

}  // namespace
