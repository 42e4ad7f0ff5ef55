/*
 * Exercises the tool's start sequence and the pieces it relies on: the user level decided from a
 * typed password, the start path each level takes, model and mutex names derived from a device
 * name, the scanner claim handshake, the bridge library search and the GUI command line. Start
 * tests queue ModalDriver handlers for every dialog InitInstance will show, then check user level,
 * pass count and model name afterwards. CScannerClaim gets injected functions for the platform
 * check and the bridge call, so tests can steer and count bridge requests. The bridge and
 * command-line tests show no dialog.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "AppHarness.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "gui/factory/CFactoryQAMode.h"
#include "app/CScannerClaim.h"
#include "app/CBridgeLibrary.h"
#include "gui/app/CKestrelToolApp.h"
#include "gui/app/GuiCommandLine.h"
#include "gui/app/CPasswordDialog.h"
#include "gui/device/CFactoryWaitDeviceDlg.h"

namespace {

// Types into the password edit, which must mask its text, and presses OK; the ASSERT returns from
// this helper only, so a missing edit ends the helper rather than the test.
void TypePassword(CDialog& dialog, const QString& word) {
  QWidget* edit = dialog.GetDlgItem(CPasswordDialog::kIdPassword);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(qobject_cast<QLineEdit*>(edit)->echoMode(), QLineEdit::Password);
  TypeText(edit, word);
  dialog.ClickItem(kIdOk);
}

TEST(StartRoutineTest, WrongWordAsksAgainAndCancelEndsWithLevelZero) {
  AppHarness harness(0);  // no key file, no stored key
  ModalDriver driver;
  // A wrong word does not end the start; the password dialog is shown again.
  driver.OnDialog("Password", [](CDialog& d) { TypePassword(d, QStringLiteral("KX-WRONG")); })
      .OnDialog("Password", [](CDialog& d) {
        // A fresh dialog: nothing of the first word is left in it.
        EXPECT_EQ(d.GetDlgItemText(CPasswordDialog::kIdPassword), "");
        d.ClickItem(kIdCancel);
      });
  harness.App().InitInstance();
  // Cancelling the password leaves user level 0.
  EXPECT_EQ(harness.App().GetUserLevel(), 0);
  // Level 0 ends the start at once: no scanner was looked for.
  EXPECT_EQ(harness.App().GetPassCount(), 0);
  EXPECT_TRUE(harness.App().GetModelName().empty());
}

TEST(StartRoutineTest, TypedWordIsComparedWithoutRegardToCase) {
  AppHarness harness(0);
  ModalDriver driver;
  driver.OnDialog("Password", [](CDialog& d) { TypePassword(d, QStringLiteral("kx-wrong")); })
      .OnDialog("Password", [](CDialog& d) { TypePassword(d, QStringLiteral("kx-admin")); });
  // Both words are typed in lower case and the second is still accepted at the administrator's
  // level.
  EXPECT_EQ(harness.App().DecideUserLevel(), kUserLevelAdmin);
}

TEST(StartRoutineTest, ServiceUserGetsOneRunAndTheClaimIsNamedAfterTheModel) {
  AppHarness harness(1);
  ModalDriver driver;
  // The tool menu is shown for this user and is closed through its item 8.
  driver.OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(8); });
  harness.App().InitInstance();
  EXPECT_EQ(harness.App().GetUserLevel(), 1);
  EXPECT_EQ(harness.App().GetPassCount(), 0);
  EXPECT_EQ(harness.App().GetModelName(), "KX-M410");
  // The mutex name is KDV_MUTEX_, the model, -Ostra and the model again, as MutexNameFor shows
  // below.
  EXPECT_EQ(harness.App().GetMutexName(), "KDV_MUTEX_KX-M410-Ostra KX-M410");
}

TEST(StartRoutineTest, FactoryUserWaitsForTheNextScanner) {
  AppHarness harness(5);
  ModalDriver driver;
  // Closing factory mode leads to the wait dialog, captioned Factory Mode with its cancel button
  // labelled End.
  driver.OnDialog("Factory Mode", [](CDialog& factory) { factory.ClickItem(CFactoryQAMode::kIdClose); })
      .OnDialog("FactoryWaitDevice", [](CDialog& wait) {
        EXPECT_EQ(wait.GetCaption(), "Factory Mode");
        EXPECT_EQ(wait.GetDlgItemText(kIdCancel), "&End");
        wait.ClickItem(kIdCancel);
      });
  harness.App().InitInstance();
  // Cancelling the wait ends the start after one pass.
  EXPECT_EQ(harness.App().GetPassCount(), 1);
}

TEST(StartRoutineTest, FactoryWaitEndsWhenAKnownScannerArrives) {
  AppHarness harness(5);
  ModalDriver driver;
  driver.OnDialog("Factory Mode", [](CDialog& factory) { factory.ClickItem(CFactoryQAMode::kIdClose); })
      .OnDialog("FactoryWaitDevice",
                [&harness](CDialog&) {
                  // The next scanner: unplugged and plugged in again.
                  harness.Device().Control({{"op", "plug"}, {"present", false}});
                  // Once the scanner is present again the wait dialog closes with no click, and
                  // factory mode opens a second time.
                  harness.Device().Control({{"op", "plug"}, {"present", true}});
                })
      .OnDialog("Factory Mode", [](CDialog& factory) { factory.ClickItem(CFactoryQAMode::kIdClose); })
      .OnDialog("FactoryWaitDevice", [](CDialog& wait) { wait.ClickItem(kIdCancel); });
  harness.App().InitInstance();
  // The second cancel ends the start with two passes counted.
  EXPECT_EQ(harness.App().GetPassCount(), 2);
}

TEST(StartRoutineTest, NoDeviceOffersRescanAndClosingEnds) {
  AppHarness harness(1);
  ModalDriver driver;
  driver.OnDialog("Config", [](CDialog& config) {
    // Item 1001 holds the status text and OK is relabelled Rescan; Cancel ends the start with no
    // model.
    EXPECT_EQ(config.GetDlgItemText(1001), "No Devices Found.");
    EXPECT_EQ(config.GetDlgItemText(kIdOk), "&Rescan");
    config.ClickItem(kIdCancel);
  });
  // The cable is out.
  harness.Device().Control({{"op", "plug"}, {"present", false}});
  harness.App().InitInstance();
  EXPECT_TRUE(harness.App().GetModelName().empty());
}

TEST(StartRoutineTest, ModelAndMutexNames) {
  struct Case {
    const char* device;
    const char* model;
  };
  for (Case c : {Case{"STI\\OSTRA KX-M410 USB", "KX-M410"}, Case{"STI\\OSTRA KX-M400 USB", "KX-M400"},
                 Case{"STI\\OSTRA KX-M410 USB#2", "KX-M410"}, Case{"STI\\SHORT", ""}}) {
    EXPECT_EQ(CKestrelToolApp::ModelNameFromDeviceName(c.device), c.model) << c.device;
  }
  EXPECT_EQ(CKestrelToolApp::MutexNameFor("KX-M400"), "KDV_MUTEX_KX-M400-Ostra KX-M400");
}

TEST(ScannerClaimTest, ThisPlatformNeedsNoHandshake) {
  int bridgeCalls = 0;
  // The real platform check is passed, and the bridge stub counts calls and would refuse.
  CScannerClaim claim(&CScannerClaim::PlatformNeedsHandshake, [&](const std::string&, bool) {
    ++bridgeCalls;
    return false;
  });
  // Without a handshake the claim succeeds, the bridge is never asked and no mutex is held.
  EXPECT_TRUE(claim.ClaimScanner("KDV_MUTEX_X", "KX-M410", false));
  EXPECT_EQ(bridgeCalls, 0);
  EXPECT_FALSE(claim.HoldsMutex());
}

TEST(ScannerClaimTest, HandshakeClaimsOnceAndReleases) {
  bool agree = false;
  std::vector<std::pair<std::string, bool>> calls;
  auto bridge = [&](const std::string& model, bool release) {
    calls.emplace_back(model, release);
    return agree;
  };
  // The process id keeps the mutex name apart from that of any other test process.
  std::string name = "KDV_MUTEX_TEST-" + std::to_string(getpid());
  CScannerClaim claim([] { return true; }, bridge);
  EXPECT_TRUE(claim.ClaimScanner(name, "", false));  // no model: nothing to ask
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(claim.ClaimScanner(name, "KX-M410", false));  // the bridge refuses
  EXPECT_FALSE(claim.HoldsMutex());
  agree = true;
  // Now the bridge agrees and this claim takes the mutex.
  EXPECT_TRUE(claim.ClaimScanner(name, "KX-M410", false));
  EXPECT_TRUE(claim.HoldsMutex());
  // Another holder cannot have it meanwhile; the claim still counts as made.
  CScannerClaim other([] { return true; }, bridge);
  // The bridge is still asked here, which makes the third recorded call.
  EXPECT_TRUE(other.ClaimScanner(name, "KX-M410", false));
  EXPECT_FALSE(other.HoldsMutex());
  // Passing true releases: the bridge is called with release set and the mutex is let go.
  EXPECT_TRUE(claim.ClaimScanner(name, "KX-M410", true));
  EXPECT_FALSE(claim.HoldsMutex());
  // Four calls: the refused claim, the granted claim, the second holder's claim and the release;
  // the empty-model claim made none.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls.back(), std::make_pair(std::string("KX-M410"), true));
}

TEST(BridgeLibraryTest, SearchOrderAndAbsenceCountsAsAgreement) {
  QTemporaryDir folder;
  std::string settings = folder.filePath(QStringLiteral("shared-files.ini")).toStdString();
  {
    std::ofstream out(settings);
    // The Shared Files section maps the library name to a full path, and its @ key names a folder
    // to join with the name.
    out << "[Shared Files]\nlibbridge.so=/srv/bridge/libbridge.so\n@=/srv/shared\n";
  }
  // With both variables unset, the two fixed folders in the expected list are searched.
  unsetenv("PROGRAMFILES_DIR");
  unsetenv("COMMONFILES_DIR");
  std::vector<std::string> expected = {"/srv/bridge/libbridge.so", "/srv/shared/libbridge.so",
                                       "/opt/Ostra Electronics/Shared Files/libbridge.so",
                                       "/usr/lib/Ostra Electronics/libbridge.so", "libbridge.so"};
  // Order: the path the settings file gives for the library, the @ folder, the two fixed folders,
  // then the bare name.
  EXPECT_EQ(CBridgeLibrary::SearchOrder("libbridge.so", settings), expected);
  // A name that already has a folder is tried only as given.
  EXPECT_EQ(CBridgeLibrary::SearchOrder("/x/libbridge.so", settings),
            std::vector<std::string>{"/x/libbridge.so"});
  // A library found nowhere makes Request report agreement.
  EXPECT_TRUE(CBridgeLibrary::Request("KX-M410", false, "no-such-bridge-library.so", settings));
}

TEST(GuiCommandLineTest, TakesTheToolsGlobalOptions) {
  std::string error;
  // Options take their value either after = or as the next argument.
  auto line = ParseGuiCommandLine({"--simulate=KX-M400", "--sim-state", "s.json", "--key-file=k",
                                   "--ini", "a.ini", "--device", "KX-M400", "--device-dir", "d"},
                                  error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->start.device.simulateModel, "KX-M400");
  EXPECT_EQ(line->start.device.simStatePath, "s.json");
  EXPECT_EQ(line->start.device.deviceName, "KX-M400");
  EXPECT_EQ(line->start.device.deviceDir, "d");
  EXPECT_EQ(line->start.keyFile, "k");
  EXPECT_EQ(line->iniPath, "a.ini");
  auto plain = ParseGuiCommandLine({"--simulate"}, error);
  ASSERT_TRUE(plain);
  // --simulate with no value selects KX-M410.
  EXPECT_EQ(plain->start.device.simulateModel, "KX-M410");
  // An unknown option fails and its name appears in the error; --ini with no value after it also
  // fails.
  EXPECT_FALSE(ParseGuiCommandLine({"--bogus"}, error));
  EXPECT_NE(error.find("--bogus"), std::string::npos);
  EXPECT_FALSE(ParseGuiCommandLine({"--ini"}, error));
}

}  // namespace
