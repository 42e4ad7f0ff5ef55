// The imprinter registration and the registration data dialogs against the virtual scanner.
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "adjust/RegistPositions.h"
#include "gui/adjust/CImprinterResistDlg.h"
#include "gui/adjust/CRegistDataDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Builds the 4-byte imprinter block: the leading edge at offset 0 and the trail edge at offset 2.
// Both are signed dot counts stored as their 16-bit two's-complement pattern.
CMsgBuffer ImprinterSet(int16_t leading, int16_t trail) {
  CMsgBuffer data(4);
  data.Set16(0, static_cast<uint16_t>(leading));
  data.Set16(2, static_cast<uint16_t>(trail));
  return data;
}

// The shown millimetres fit 600 dots per inch. For example, 236 dots is 236 × 25.4 / 600 = 9.99,
// shown as "10.0", and -24 dots is -1.02, shown as "-1.0". Typing 5.08 gives 5.08 × 600 / 25.4 =
// 120 dots, which shows back as "5.1".
TEST(ImprinterResistDlgTest, ReadsBothEdgesAndSetWritesThem) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.WriteRegistData(CScanner::kRegistSetImprinter, ImprinterSet(236, -24));
  ModalDriver driver;
  driver
      .OnDialog("Imprinter Regist",
                [&](CDialog& d) {
                  EXPECT_EQ(d.GetDlgItemText(CImprinterResistDlg::kIdLeading), "10.0");
                  EXPECT_EQ(d.GetDlgItemText(CImprinterResistDlg::kIdTrail), "-1.0");
                  // Text that is not a number is refused before anything is sent to the device.
                  Retype(d, CImprinterResistDlg::kIdTrail, QStringLiteral("mm"));
                  d.ClickItem(CImprinterResistDlg::kIdSet);
                })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "Invalid Parameter Error");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Imprinter Regist",
                [&](CDialog& d) {
                  Retype(d, CImprinterResistDlg::kIdTrail, QStringLiteral("5.08"));
                  // This fault makes the set command fail. The block read back afterwards must
                  // still hold the old values.
                  harness.Device().Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0xFF},
                                            {"subcode", 0x48}, {"key", 5}, {"asc", 0x24}});
                  d.ClickItem(CImprinterResistDlg::kIdSet);
                })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_FALSE(ModalDriver::TextOf(box).empty());
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Imprinter Regist", [&](CDialog& d) {
        EXPECT_EQ(scanner.ReadRegistData(CScanner::kRegistSetImprinter).Vector(), ImprinterSet(236, -24).Vector());
        // This time the set succeeds. The field is refilled from the 120 dots that were written,
        // not from the typed text.
        d.ClickItem(CImprinterResistDlg::kIdSet);
        EXPECT_EQ(d.GetDlgItemText(CImprinterResistDlg::kIdTrail), "5.1");
        d.ClickItem(CImprinterResistDlg::kIdClose);
      });
  CImprinterResistDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  // The untouched leading edge keeps its exact dots.
  EXPECT_EQ(scanner.ReadRegistData(CScanner::kRegistSetImprinter).Vector(), ImprinterSet(236, 120).Vector());
}

// Each position fills two fields in a row, starting at kIdFirstValue, and each shows millimetres
// at one decimal with the dot count. Here 24 dots gives 1.0 mm, -12 gives -0.5 mm, 60 gives 2.5 mm
// and an offset of 16 gives 0.7 mm.
TEST(RegistDataDlgTest, ShowsTheThreePositionsAndTheOffset) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  RegistPositions set;
  set.positions[RegistPositions::kLeft] = {24, -12};
  set.positions[RegistPositions::kRight] = {0, 60};
  set.offset = 16;
  harness.Scanner().WriteRegistData(CScanner::kRegistSetExtended, set.Encode());
  ModalDriver driver;
  driver.OnDialog("Regist Data", [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CRegistDataDlg::kIdFirstValue), "1.0 mm (24 dot)");
    EXPECT_EQ(d.GetDlgItemText(CRegistDataDlg::kIdFirstValue + 1), "-0.5 mm (-12 dot)");
    EXPECT_EQ(d.GetDlgItemText(CRegistDataDlg::kIdFirstValue + 5), "2.5 mm (60 dot)");
    EXPECT_EQ(d.GetDlgItemText(CRegistDataDlg::kIdOffset), "0.7 mm (16 dot)");
    d.ClickItem(CRegistDataDlg::kIdClose);
  });
  CRegistDataDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
}

}  // namespace
