// The "Analog" monitor and the factory analog check's messages, against the virtual scanner.
#include <QMessageBox>
#include <gtest/gtest.h>

#include <fstream>

#include "AppHarness.h"
#include "GuiWait.h"
#include "ModalDriver.h"
#include "app/ToolIni.h"
#include "check/CAnalogCheck.h"
#include "gui/check/CAnalogDlg.h"
#include "gui/check/CAnalogPage.h"
#include "gui/check/CAnalogRegistDlg.h"
#include "gui/check/CAnalogUSSExDlg.h"

namespace {

using Uss = CAnalogUSSExDlg;
using Regist = CAnalogRegistDlg;

// Every test starts from the level-5 app with the scanner open. SetAnalog changes the simulated
// analog block through the device's control channel.
class AnalogDlgTest : public ::testing::Test {
protected:
  void SetUp() override { harness_.DecideAndOpen(); }
  void SetAnalog(const nlohmann::json& values) {
    harness_.Device().Control({{"op", "sensor"}, {"analog", values}});
  }
  AppHarness harness_{5};
};

TEST_F(AnalogDlgTest, PagesShowTheBlockInHexBarsAndLamps) {
  // Values are shown as two upper-case hex digits, so 0x0A appears as "0A" and 0x07 as "07".
  SetAnalog({{"ussLevel", 0x3C}, {"ussNoise", 0x0A}, {"ussDetectPaper", 0xFF}, {"ussFlags", 0x84},
             {"registThresholdLeft", 0x40}, {"registLuminantMid", 0x90}, {"registLuminantLeft", 0x91},
             {"registLuminantRight", 0x92}, {"registFlags", 0x06}, {"registValueMid", 0x71},
             {"registValueLeft", 0x72}, {"registValueRight", 0x07}});
  ModalDriver driver;
  driver.OnDialog("Analog", [&](CDialog& d) {
    auto& monitor = static_cast<CAnalogDlg&>(d);
    EXPECT_EQ(d.ComboBox(CAnalogDlg::kIdPageCombo).GetItemText(0), "USS");
    EXPECT_EQ(d.ComboBox(CAnalogDlg::kIdPageCombo).GetItemText(1), "Regist Sensor");
    CAnalogPage* uss = monitor.Page(0);
    CAnalogPage* regist = monitor.Page(1);
    ASSERT_TRUE(uss && regist);
    EXPECT_TRUE(uss->IsShown());
    EXPECT_FALSE(regist->IsShown());
    // The monitor refreshes on its own, so the first matching text shows the block has been read.
    ASSERT_TRUE(WaitFor([&] { return uss->ItemText(Uss::kIdTextSonic) == "3C"; }));
    EXPECT_EQ(uss->BarPos(Uss::kIdBarSonic), 0x3C);
    EXPECT_EQ(uss->ItemText(Uss::kIdTextNoise), "0A");
    EXPECT_EQ(uss->ItemText(Uss::kIdTextDetectPaper), "FF");
    // Bars take the raw byte, so 0xFF sets position 255.
    EXPECT_EQ(uss->BarPos(Uss::kIdBarDetectPaper), 255);
    EXPECT_EQ(uss->LampPicture(Uss::kIdLampDetect), CAnalogPage::kLampLit);
    EXPECT_EQ(uss->LampPicture(Uss::kIdLampDetectPaper), CAnalogPage::kLampLit);
    EXPECT_EQ(uss->LampPicture(Uss::kIdLampByLevel), CAnalogPage::kLampDark);
    EXPECT_EQ(uss->LampPicture(Uss::kIdLampByPhase), CAnalogPage::kLampDark);
    EXPECT_EQ(uss->LampPicture(Uss::kIdLampPhaseFirst + 3), CAnalogPage::kLampPhase);
    EXPECT_TRUE(uss->Item(Uss::kIdBarNoise)->isEnabled()) << "the By Level group is switched on at start";

    // The page switch follows the selection-end notification, which is sent by hand after the
    // selection is set.
    d.ComboBox(CAnalogDlg::kIdPageCombo).SetCurSel(1);
    d.SendCommand(CAnalogDlg::kIdPageCombo, kNotifySelEndOk);
    EXPECT_FALSE(uss->IsShown());
    EXPECT_TRUE(regist->IsShown());
    ASSERT_TRUE(WaitFor([&] { return regist->ItemText(Regist::kIdTextValueMid) == "71"; }));
    EXPECT_EQ(regist->ItemText(Regist::kIdTextValueLeft), "72");
    EXPECT_EQ(regist->ItemText(Regist::kIdTextValueRight), "07");
    EXPECT_EQ(regist->ItemText(Regist::kIdTextLuminantLeft), "91");
    EXPECT_EQ(regist->BarPos(Regist::kIdBarLuminantRight), 0x92);
    EXPECT_EQ(regist->ItemText(Regist::kIdTextThresholdLeft), "40");
    EXPECT_EQ(regist->LampPicture(Regist::kIdLampLeft), CAnalogPage::kLampLit);
    EXPECT_EQ(regist->LampPicture(Regist::kIdLampMid), CAnalogPage::kLampLit);
    EXPECT_EQ(regist->LampPicture(Regist::kIdLampRight), CAnalogPage::kLampDark);

    // A sheet over the right sensor: the simulator lights its flag.
    SetAnalog({{"registFlags", 0x08}, {"registValueRight", 0xC0}});
    EXPECT_TRUE(WaitFor([&] { return regist->LampPicture(Regist::kIdLampRight) == CAnalogPage::kLampLit; }));
    EXPECT_EQ(regist->ItemText(Regist::kIdTextValueRight), "C0");
    d.ClickItem(CAnalogDlg::kIdClose);
  });
  RunAnalogMonitor();
  EXPECT_TRUE(driver.Finished());
}

TEST_F(AnalogDlgTest, UnchangedAndShortBlocksRewriteNothing) {
  SetAnalog({{"ussLevel", 1}, {"ussNoise", 2}, {"ussDetectPaper", 3}});
  ModalDriver driver;
  driver.OnDialog("Analog", [&](CDialog& d) {
    auto& monitor = static_cast<CAnalogDlg&>(d);
    CAnalogPage* uss = monitor.Page(0);
    ASSERT_TRUE(WaitFor([&] { return uss->ItemText(Uss::kIdTextDetectPaper) == "03"; }));
    // TextWrites counts item text changes, and it must stay the same over at least three more
    // refreshes with identical values.
    int writes = uss->TextWrites();
    int refreshes = monitor.Refreshes();
    ASSERT_TRUE(WaitFor([&] { return monitor.Refreshes() >= refreshes + 3; }));
    EXPECT_EQ(uss->TextWrites(), writes) << "the same values again are not rewritten";

    // Every read comes back short from now on, with other values: nothing changes.
    SetAnalog({{"ussLevel", 9}});
    harness_.Device().Control({{"op", "fault"}, {"kind", "short-read"}, {"residue", 1}, {"opcode", 0xFF},
                               {"subcode", 0x29}, {"count", 0}});
    refreshes = monitor.Refreshes();
    ASSERT_TRUE(WaitFor([&] { return monitor.Refreshes() >= refreshes + 3; }));
    // The text is still "01". Had any short block been accepted, the new 9 would show as "09".
    EXPECT_EQ(uss->ItemText(Uss::kIdTextSonic), "01");
    d.ClickItem(CAnalogDlg::kIdClose);
  });
  RunAnalogMonitor();
  EXPECT_TRUE(driver.Finished());
}

TEST_F(AnalogDlgTest, AValueOutsideItsLimitsIsShownAsNg) {
  QTemporaryDir folder;
  const std::string ini = folder.filePath("limits.ini").toStdString();
  // Only two bounds are set, and each missing bound appears as 0 or 255 in the messages. Mid 101
  // is above 100 and right 49 is below 50, while left 60 has no limit here and passes.
  std::ofstream(ini) << "[CheckAnalog]\nCheckTrial=2\nRegiMidAnalogMax=100\nRegiRightAnalogMin=50\n";
  SetToolIniPath(ini);
  SetAnalog({{"registValueMid", 101}, {"registValueLeft", 60}, {"registValueRight", 49}, {"ussNoise", 5}});
  ModalDriver driver;
  // Two boxes are queued, matching the two NG texts checked at the end.
  for (int i = 0; i < 2; ++i) {
    driver.OnMessageBox([](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle().toStdString(), CAnalogCheck::kErrorCaption);
      ModalDriver::Press(box, QMessageBox::Ok);
    });
  }
  CAnalogCheck check(harness_.Scanner(), folder.path().toStdString());
  const int result = check.Run();
  // Restores the INI path the other tests use before the temporary folder and its file go away.
  SetToolIniPath(KESTREL_SOURCE_DIR "/config/KestrelTool.ini");
  // Run gives 1 here, with two values outside their limits.
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(driver.MessageTexts(),
            (std::vector<std::string>{"Mid Regi NG : 101 (0 - 100)", "Right Regi NG : 49 (50 - 255)"}));
}

}  // namespace
