/*
 * Tests the main menu dialog over the virtual scanner: which buttons each user level shows, what
 * starts on its own at level 4, the information line, the sensor version box by firmware, the
 * about text and several menu actions. Each test opens the device through AppHarness at a given
 * level and queues ModalDriver handlers, keyed by dialog caption, in the order the windows should
 * appear. It then runs DoModal on the menu. kAlways and kByLevel together are the buttons that
 * ExpectVisibility checks, and ExtraFor gives the ones that depend on the level.
 */
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "AppHarness.h"
#include "ModalDriver.h"
#include "app/ToolIni.h"
#include "gui/app/CAboutDlg.h"
#include "gui/app/CKestrelToolDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

using Menu = CKestrelToolDlg;

// Shown at every level.
const std::set<int> kAlways = {Menu::kIdInfo,        Menu::kIdTotalCount,  Menu::kIdAllAdjustment,
                               Menu::kIdRegistration, Menu::kIdLight,       Menu::kIdFirmLoad,
                               Menu::kIdClose,       Menu::kIdAbout,       Menu::kIdDconCheck,
                               Menu::kIdCheckDevice, Menu::kIdCounter,     Menu::kIdManualAdjust};
// Shown only at some levels.
const int kByLevel[] = {Menu::kIdScaleRate, Menu::kIdCmosMonitor, Menu::kIdTest,
                        Menu::kIdTestScan,  Menu::kIdAdCon,       Menu::kIdHardware,
                        Menu::kIdInfrared,  Menu::kIdLightByPlate, Menu::kIdBoardCheck,
                        Menu::kIdClear,     Menu::kIdInitialize};

// Level 5 adds all eleven buttons of kByLevel. Level 6 adds all of them except Clear and
// Initialize. Level 4 adds only scale rate and CMOS monitor, and any other level, such as 1, adds
// none.
std::set<int> ExtraFor(int level) {
  switch (level) {
    case 4:
      return {Menu::kIdScaleRate, Menu::kIdCmosMonitor};
    case 5:
      return {Menu::kIdScaleRate, Menu::kIdCmosMonitor, Menu::kIdTest,     Menu::kIdTestScan,
              Menu::kIdAdCon,     Menu::kIdHardware,    Menu::kIdInfrared, Menu::kIdLightByPlate,
              Menu::kIdBoardCheck, Menu::kIdClear,      Menu::kIdInitialize};
    case 6:
      return {Menu::kIdScaleRate, Menu::kIdCmosMonitor, Menu::kIdTest,     Menu::kIdTestScan,
              Menu::kIdAdCon,     Menu::kIdHardware,    Menu::kIdInfrared, Menu::kIdLightByPlate,
              Menu::kIdBoardCheck};
    default:
      return {};
  }
}

// A button outside the level's extra set must be both hidden and disabled. A button in the set
// must be both shown and enabled.
void ExpectVisibility(CDialog& menu, int level) {
  std::set<int> extra = ExtraFor(level);
  for (int id : kAlways) {
    EXPECT_TRUE(menu.IsItemVisible(id)) << "level " << level << " id " << id;
    EXPECT_TRUE(menu.IsItemEnabled(id)) << "level " << level << " id " << id;
  }
  for (int id : kByLevel) {
    bool expected = extra.count(id) != 0;
    EXPECT_EQ(menu.IsItemVisible(id), expected) << "level " << level << " id " << id;
    EXPECT_EQ(menu.IsItemEnabled(id), expected) << "level " << level << " id " << id;
  }
}

TEST(MainMenuTest, ButtonsFollowTheUserLevel) {
  // A fresh harness is created for each level, so each menu reads its level from a newly opened
  // device.
  for (int level : {1, 4, 5, 6}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    AppHarness harness(level);
    harness.DecideAndOpen();
    ASSERT_EQ(harness.App().GetUserLevel(), level);
    ModalDriver driver;
    if (level == 4) {
      // The sensor monitor path starts by itself once the menu is up.
      driver.OnDialog("CM&OS Monitor", [](CDialog& monitor) { monitor.ClickItem(kIdCancel); });
    }
    driver.OnDialog("M410M400 Tool", [level](CDialog& menu) {
      ExpectVisibility(menu, level);
      EXPECT_EQ(menu.GetCaption(), "M410M400 Tool");
      menu.ClickItem(Menu::kIdClose);
    });
    Menu menu;
    // Close ends the menu with kIdCancel.
    EXPECT_EQ(menu.DoModal(), kIdCancel);
    EXPECT_EQ(menu.GetSectionName(), "M410M400 Tool");
  }
}

// Copies the development INI and adds a section with three lamp values. Opening the menu at level
// 4 writes those values into the adjustment data before the sensor monitor appears. Front.Red goes
// to offset 8, Front.Green to offset 10 and Back.Blue to offset 32. Offsets 12 and 28 have no
// entry and keep their earlier values.
TEST(MainMenuTest, SensorMonitorLevelWritesTheStationLampsFirst) {
  QTemporaryDir folder;
  std::string ini = folder.filePath(QStringLiteral("station.ini")).toStdString();
  {
    std::ifstream development(KESTREL_SOURCE_DIR "/config/KestrelTool.ini");
    std::ofstream out(ini);
    out << development.rdbuf() << "\n[GRAVELY]\nFront.Red=1001\nFront.Green=1002\nBack.Blue=1006\n";
  }
  SetToolIniPath(ini);
  AppHarness harness(4);
  harness.DecideAndOpen();
  CCDB_AdjustData before = harness.Scanner().ReadAdjustData();
  ModalDriver driver;
  // The sensor monitor opens by itself after the lamps were written.
  driver.OnDialog("CM&OS Monitor", [](CDialog& monitor) { monitor.ClickItem(kIdCancel); })
      .OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(Menu::kIdClose); });
  Menu menu;
  menu.DoModal();
  EXPECT_TRUE(driver.Finished());
  // Sets the INI path back to the one the environment uses, so later tests do not read the
  // temporary copy.
  SetToolIniPath(KESTREL_SOURCE_DIR "/config/KestrelTool.ini");

  CCDB_AdjustData after = harness.Scanner().ReadAdjustData();
  EXPECT_EQ(after.Get16(8), 1001);
  EXPECT_EQ(after.Get16(10), 1002);
  EXPECT_EQ(after.Get16(12), before.Get16(12));  // not in the INI: kept
  EXPECT_EQ(after.Get16(28), before.Get16(28));
  EXPECT_EQ(after.Get16(32), 1006);
}

// Clear sets the total count to 0. Initialize does the same after the count is set to 77. Both
// refresh the count field while the model and serial line stays the same, and the serial number
// survives on the device.
TEST(MainMenuTest, InformationLineAfterClearAndInitialize) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  scanner.SetSerialNumber("DM000123");
  scanner.SetTotalCount(4321);
  ModalDriver driver;
  driver
      .OnDialog("M410M400 Tool",
                [&](CDialog& menu) {
                  EXPECT_EQ(menu.GetDlgItemText(Menu::kIdInfo), "KX-M410        Serial No : DM000123");
                  EXPECT_EQ(menu.GetDlgItemText(Menu::kIdTotalCount), "4321");
                  menu.ClickItem(Menu::kIdClear);  // runs in a wait dialog
                  EXPECT_EQ(menu.GetDlgItemText(Menu::kIdTotalCount), "0");
                  EXPECT_EQ(menu.GetDlgItemText(Menu::kIdInfo), "KX-M410        Serial No : DM000123");
                  scanner.SetTotalCount(77);
                  menu.ClickItem(Menu::kIdInitialize);
                  EXPECT_EQ(menu.GetDlgItemText(Menu::kIdTotalCount), "0");
                  EXPECT_EQ(menu.GetDlgItemText(Menu::kIdInfo), "KX-M410        Serial No : DM000123");
                  menu.ClickItem(Menu::kIdClose);
                });
  Menu menu;
  menu.DoModal();
  EXPECT_EQ(scanner.ReadSerialNumber(), "DM000123");
}

// Firmware 1.04 hides the sensor version box and leaves it empty. From 1.05 on, the box has four
// entries, with entry 0 for an unknown version, and it selects the device's version. Choosing
// entry 1 writes 1 to both halves of the pair. Below 1.05, the pair keeps the configured version.
TEST(MainMenuTest, SensorVersionBoxFromFirmware105On) {
  struct Case {
    const char* firmware;
    int sensorVersion;
    bool shown;
  };
  for (Case c : {Case{"1.04", 2, false}, Case{"1.05", 2, true}, Case{"1.10", 3, true}}) {
    SCOPED_TRACE(c.firmware);
    sim::SimConfig config = VirtualDevice::DefaultConfig();
    config.firmwareVersion = c.firmware;
    config.sensorVersion = c.sensorVersion;
    AppHarness harness(1, config);
    harness.DecideAndOpen();
    ASSERT_EQ(harness.Scanner().GetRevision(), c.firmware);
    ModalDriver driver;
    driver.OnDialog("M410M400 Tool", [&](CDialog& menu) {
      EXPECT_EQ(menu.IsItemVisible(Menu::kIdSensorVersion), c.shown);
      CComboBoxCtrl box = menu.ComboBox(Menu::kIdSensorVersion);
      if (c.shown) {
        EXPECT_EQ(box.GetCount(), 4);
        EXPECT_EQ(box.GetItemText(0), "Image sensor version unknown.");
        EXPECT_EQ(box.GetCurSel(), c.sensorVersion);
        // Choosing an entry writes the pair and reads it back.
        box.Widget()->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
        // choice would emit it.
        emit box.Widget()->activated(1);
        EXPECT_EQ(box.GetCurSel(), 1);
      } else {
        EXPECT_EQ(box.GetCount(), 0);
        // The handler does nothing below 1.05.
        menu.SendCommand(Menu::kIdSensorVersion, kNotifySelEndOk);
      }
      menu.ClickItem(Menu::kIdClose);
    });
    Menu menu;
    menu.DoModal();
    SensorVersionPair pair = harness.Scanner().ReadSensorVersion();
    int expected = c.shown ? 1 : c.sensorVersion;
    EXPECT_EQ(pair.first, expected);
    EXPECT_EQ(pair.second, expected);
  }
}

// The two stored versions differ, 2 and 3, so the box selects entry 0 instead of either one.
TEST(MainMenuTest, DifferentSensorVersionsSelectEntryZero) {
  sim::SimConfig config = VirtualDevice::DefaultConfig();
  config.firmwareVersion = "1.05";
  AppHarness harness(1, config);
  harness.DecideAndOpen();
  harness.Scanner().SetServiceField32(60, 0x02000300);  // bytes 60..63: 2, 0, 3, 0
  ModalDriver driver;
  driver.OnDialog("M410M400 Tool", [](CDialog& menu) {
    EXPECT_EQ(menu.ComboBox(Menu::kIdSensorVersion).GetCurSel(), 0);
    menu.ClickItem(Menu::kIdClose);
  });
  Menu menu;
  menu.DoModal();
}

// At level 6, Light Adjustment by Plate reports that it is not available. All Adjustment stops at
// "Not Paper", and Cancel on the scale rate prompt ends it there. Afterwards, the all-adjustment
// counter is still 0.
TEST(MainMenuTest, FunctionsOfLaterVersionsSayTheyAreNotAvailable) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  ModalDriver driver;
  driver
      .OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(Menu::kIdLightByPlate); })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), "Light Adjustment by Plate");
        EXPECT_NE(ModalDriver::TextOf(box).find("not available"), std::string::npos);
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      // All Adjustment stops at the first step that fails: the double-feed adjustment finds
      // no paper, and no "Completed" follows.
      .OnDialog("M410M400 Tool", [](CDialog& menu) { menu.SendCommand(Menu::kIdAllAdjustment); })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "Not Paper");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      // Scale rate asks first; Cancel ends it there.
      .OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(Menu::kIdScaleRate); })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "Set separation-mode on, before you start adjustment.");
        EXPECT_EQ(box.windowTitle().toStdString(), "Scale adjustment");
        ModalDriver::Press(box, QMessageBox::Cancel);
      })
      .OnDialog("M410M400 Tool", [](CDialog& menu) {
        // The dialog passed to this handler is the menu being run, so the cast reaches its
        // counter.
        auto* self = static_cast<Menu*>(&menu);
        EXPECT_EQ(self->GetAllAdjustmentCounter(), 0);
        menu.ClickItem(Menu::kIdClose);
      });
  Menu menu;
  menu.DoModal();
}

// A wrong rate of 30000 is written first, and a scale chart sheet is loaded. After Ok on the
// prompt, the measured rate must be within 2% of 32768, which is about ±655.
TEST(MainMenuTest, ScaleRateAdjustmentRunsInTheAdjustmentWindow) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  harness.Scanner().WriteScaleRate(30000);
  harness.Device().Control({{"op", "target"}, {"sheet", "scale-chart"}});
  harness.Device().Control({{"op", "paper"}, {"load", 1}});
  ModalDriver driver;
  driver.OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(Menu::kIdScaleRate); })
      .OnMessageBox([](QMessageBox& box) { ModalDriver::Press(box, QMessageBox::Ok); })
      .OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(Menu::kIdClose); });
  Menu menu;
  menu.DoModal();
  EXPECT_TRUE(driver.Finished());
  // The chart was measured and a rate near 1.0 written in place of the wrong one.
  EXPECT_NEAR(harness.Scanner().ReadScaleRate(), 32768, 32768 * 0.02);
}

// Firm load opens a file dialog that only accepts an existing file. Rejecting it leaves the device
// in normal mode.
TEST(MainMenuTest, FirmLoadAsksForTheFileFirst) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  ModalDriver driver;
  driver.OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(Menu::kIdFirmLoad); })
      .OnFileDialog([](QFileDialog& files) {
        EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFile);
        files.reject();
      })
      .OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(Menu::kIdClose); });
  Menu menu;
  menu.DoModal();
  EXPECT_TRUE(driver.Finished());
  EXPECT_TRUE(harness.Scanner().IsNormalMode());
}

TEST(MainMenuTest, AboutShowsVersionAndLegalNotice) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  ModalDriver driver;
  driver.OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(Menu::kIdAbout); })
      .OnDialog("100", [](CDialog& about) {
        std::string title = about.GetDlgItemText(1111);
        EXPECT_EQ(title.rfind("Service Tool for KX-M410/400 ", 0), 0u) << title;
        EXPECT_GT(title.size(), std::string("Service Tool for KX-M410/400 ").size());
        std::string legal = about.GetDlgItemText(1307);
        EXPECT_FALSE(legal.empty());
        EXPECT_EQ(legal.find("Copyright"), std::string::npos);
        EXPECT_NE(legal.front(), ' ');
        about.ClickItem(kIdOk);
      })
      .OnDialog("M410M400 Tool", [](CDialog& menu) { menu.SendCommand(kIdCancel); });
  Menu menu;
  menu.DoModal();
}

TEST(AboutTextTest, LegalNoticeLoosesEveryCopyrightWord) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"Copyright (C) 2024 Ostra", "(C) 2024 Ostra"},
                 Case{"  COPYRIGHT CopyRight Ostra  ", "Ostra"}, Case{"Copyright", ""},
                 Case{"Ostra", "Ostra"}}) {
    EXPECT_EQ(CAboutDlg::LegalNoticeLine(c.in), c.out) << c.in;
  }
}

}  // namespace
