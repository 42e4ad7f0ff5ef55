// The double-feed dialog against the virtual scanner.
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "app/AppProfile.h"
#include "gui/adjust/CInfraredDFDDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

using Dlg = CInfraredDFDDlg;

// Fills the 64-byte block with the repeating bytes 0xA0 to 0xAF, then sets the coefficient at
// offset 2, the thickness at offset 4 and the init convertor at offset 6. The filler lets the test
// prove that Set changes only the dialog's own fields.
CMsgBuffer KnownBlock() {
  CMsgBuffer block(64);
  for (size_t i = 0; i < 64; ++i) block[i] = static_cast<uint8_t>(0xA0 + i % 16);
  block.Set16(2, 16050);
  block.Set16(4, 100);
  block.Set16(6, 96);
  return block;
}

TEST(InfraredDFDDlgTest, ShowsTheBlockInBothBasesAndSetWritesOnlyItsFields) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.WriteDfdData(KnownBlock());
  // Parameter byte 0x21 is shown in the light field as decimal 33.
  scanner.WriteParameterByte(0x21);
  ModalDriver driver;
  driver
      .OnDialog("Double Feed Detection",
                [&](CDialog& d) {
                  EXPECT_TRUE(d.IsItemChecked(Dlg::kIdDecimal));
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdThickness), "100");
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdCoefficient), "16050");
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdInitConvertor), "96");
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdLight), "33");
                  // Channel 2 shows the sensor value the scanner reports at that moment.
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdChannel2), std::to_string(scanner.ReadSensorValues()[2]));
                  Retype(d, Dlg::kIdThickness, QStringLiteral("120"));
                  d.ClickItem(Dlg::kIdHexadecimal);
                  // The typed value carries into the other base.
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdThickness), "78");
                  EXPECT_EQ(d.GetDlgItemText(Dlg::kIdCoefficient), "3EB2");
                  Retype(d, Dlg::kIdLight, QStringLiteral("1FF"));  // beyond one byte
                  d.ClickItem(Dlg::kIdSet);
                })
      .OnMessageBox([](QMessageBox& box) {
        // A light value above one byte is refused with "Illegal Value" before any write.
        EXPECT_EQ(ModalDriver::TextOf(box), "Illegal Value");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Double Feed Detection", [&](CDialog& d) {
        EXPECT_EQ(scanner.ReadParameterByte(), 0x21);  // nothing written
        Retype(d, Dlg::kIdLight, QStringLiteral("2A"));
        d.ClickItem(Dlg::kIdSet);
        // The coefficient and init convertor fields still hold the hexadecimal forms of their old
        // values, so writing them back leaves those bytes unchanged.
        d.ClickItem(Dlg::kIdClose);
      });
  Dlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(scanner.ReadParameterByte(), 0x2A);
  // Of the whole block, only the thickness at offset 4 should differ, and it should now be 120.
  CMsgBuffer expected = KnownBlock();
  expected.Set16(4, 120);
  CMsgBuffer block = scanner.ReadDfdData();
  EXPECT_EQ(block.Vector(), expected.Vector());
}

// ADC channel 3 is set to 50. Without stored calibration values, Cal shows "Illegal Value". After
// a calibration thickness of 90 at AD 60 is stored, the result is the stored thickness times the
// stored AD divided by the live reading: 90 × 60 / 50 = 108.0 µm.
TEST(InfraredDFDDlgTest, CalShowsTheThicknessFromTheCalibrationValues) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  harness.Device().Control({{"op", "sensor"}, {"adc", {{"3", 50}}}});
  ModalDriver driver;
  driver.OnDialog("Double Feed Detection", [&](CDialog& d) {
    d.ClickItem(Dlg::kIdCal);  // nothing calibrated yet
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdCalResult), "Illegal Value");
    TheProfileStore().WriteLong("Double Feed Detection", "DFD Cal Thickness", 90);
    TheProfileStore().WriteLong("Double Feed Detection", "DFD Cal AD", 60);
    d.ClickItem(Dlg::kIdCal);
    EXPECT_EQ(d.GetDlgItemText(Dlg::kIdCalResult), "90 * 60 / 50 = 108.0[um]");
    d.ClickItem(Dlg::kIdClose);
  });
  Dlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
}

// A failing set command shows the device's error text, and the dialog stays open for more input.
TEST(InfraredDFDDlgTest, CommandErrorIsShownAndTheDialogStaysOpen) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  ModalDriver driver;
  driver
      .OnDialog("Double Feed Detection",
                [&](CDialog& d) {
                  harness.Device().Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0xFF},
                                            {"subcode", 0x21}, {"key", 5}, {"asc", 0x24}});
                  d.ClickItem(Dlg::kIdSet);
                })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_FALSE(ModalDriver::TextOf(box).empty());
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Double Feed Detection", [](CDialog& d) {
        EXPECT_TRUE(d.IsOpen());
        d.ClickItem(Dlg::kIdClose);
      });
  Dlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
}

}  // namespace
