/*
 * Holds the application object and the global GetScanner and GetUserLevel, which reach it through
 * a process-wide pointer. Construction makes the object current and destruction restores the one
 * before it. InitInstance sets the registry key and log, decides the user level, then runs
 * ScannerLoop. Each pass of ScannerLoop loads the options, optionally waits for a device, opens
 * and claims a scanner, runs the level's dialog, and closes down unless the result says to skip
 * that.
 */
#include "gui/app/CKestrelToolApp.h"

#include <algorithm>
#include <cctype>

#include "app/AppNames.h"
#include "app/AppProfile.h"
#include "app/CLocText.h"
#include "app/KdvArchiveStore.h"
#include "app/Log.h"
#include "app/ProfileLayout.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CConfig.h"
#include "gui/app/CKestrelToolDlg.h"
#include "gui/app/CPasswordDialog.h"
#include "gui/app/CommandGuard.h"
#include "gui/device/CFactoryWaitDeviceDlg.h"
#include "gui/factory/CFactoryQAMode.h"
#include "gui/wizard/RunBoardCheck.h"
#include "gui/framework/CDialogMessageEvent.h"
#include "gui/framework/MessageBoxes.h"
#include "platform/Translate.h"
#include "platform/notify/UsbIds.h"

namespace {
// The current application object, or null before any is constructed. Nested instances chain back
// through previous_.
CKestrelToolApp* g_app = nullptr;

std::string Trimmed(std::string text) {
  // The cast to unsigned char keeps std::isspace defined for characters with the high bit set.
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  return text;
}
}  // namespace

// Both need a live application object, because Instance() returns null when there is none.
CScannerKestrel& GetScanner() { return CKestrelToolApp::Instance()->GetScanner(); }
int GetUserLevel() { return CKestrelToolApp::Instance()->GetUserLevel(); }

CKestrelToolApp* CKestrelToolApp::Instance() { return g_app; }

CKestrelToolApp::CKestrelToolApp(AppStartOptions options) : options_(std::move(options)) {
  // The language of every text, from the user's locale.
  InstallLocalisation();
  previous_ = g_app;
  g_app = this;
}

CKestrelToolApp::~CKestrelToolApp() {
  // The simulated device goes with the session, so the scanner is closed first.
  scanner_.Close();
  session_.reset();
  g_app = previous_;
}

void CKestrelToolApp::InitInstance() {
  // (Controls of other programs inside dialogs are not a thing on this platform.)
  SetRegistryKey(kRegistryKey, kApplicationName);
  logSwitch_.SetNames(profile::kWriteLog.section, profile::kWriteLog.name);
  logEnabled_ = StartCommonLog(logSwitch_);
  // When no user level can be decided, no session is created and no scanner is searched for.
  if (DecideUserLevel() == kUserLevelNone) return;
  session_ = std::make_unique<ToolSession>(options_.device);
  ScannerLoop();
  // The final call passes true, the last step of the start routine after the loop has ended.
  claim_.ClaimScanner(mutexName_, modelName_, true);
}

UserLevel CKestrelToolApp::DecideUserLevel() {
  UserLevelSources sources;
  sources.keyFile = options_.keyFile;
  // Cancelling the password dialog gives nullopt instead of a password.
  sources.askPassword = []() -> std::optional<std::string> {
    CPasswordDialog dialog;
    if (dialog.DoModal() != kIdOk) return std::nullopt;
    return dialog.GetPassword();
  };
  userLevel_ = ::DecideUserLevel(sources);
  return userLevel_;
}

bool CKestrelToolApp::LoopsToNextScanner(int level) {
  return level == kUserLevelFactory || level == kUserLevelChecker;
}

std::string CKestrelToolApp::ModelNameFromDeviceName(const std::string& deviceName) {
  // A name of ten characters or fewer gives an empty model. substr clamps the length, so a short
  // tail gives fewer than eight characters before trimming.
  if (deviceName.size() <= 10) return {};
  return Trimmed(deviceName.substr(10, 8));
}

std::string CKestrelToolApp::MutexNameFor(const std::string& modelName) {
  return "KDV_MUTEX_" + modelName + "-Ostra " + modelName;
}

void CKestrelToolApp::ScannerLoop() {
  // passes_ is 0 on the first pass, so the wait-for-device dialog only appears from the second
  // pass on.
  for (passes_ = 0;; ++passes_) {
    scanner_.LoadOptions();
    const std::vector<std::string>& names = session_->AcceptedNames();
    if (passes_ > 0 && LoopsToNextScanner(userLevel_)) {
      CFactoryWaitDeviceDlg wait(names, {notify::kProductIdKxM410, notify::kProductIdKxM400});
      int result = wait.DoModal();
      // Cancel, abort or -1 from the wait dialog ends the loop before any open is tried.
      if (result == kIdCancel || result == kIdAbort || result == -1) break;
    }
    if (!SearchDevice()) break;

    modelName_ = ModelNameFromDeviceName(scanner_.GetOpenedDeviceName());
    mutexName_ = MutexNameFor(modelName_);
    // A failed claim closes the scanner directly, without ClosingSteps, so its options are not
    // saved.
    if (!claim_.ClaimScanner(mutexName_, modelName_, false)) {
      ShowMessageBox(nullptr, Translate("Close PageLaunchpad and tray again."),
                     Translate("Caution"), kMbOk);
      scanner_.Close();
      break;
    }

    int result = ServiceRun();
    RemovePendingDialogMessages();
    // For looping levels, a dialog result of 4 skips draining, saving and closing.
    bool skipClosing = LoopsToNextScanner(userLevel_) && result == 4;
    if (!skipClosing) ClosingSteps();
    // Levels other than factory and checker get exactly one pass.
    if (!LoopsToNextScanner(userLevel_)) break;
  }
}

bool CKestrelToolApp::SearchDevice() {
  const std::vector<std::string>& names = session_->AcceptedNames();
  for (;;) {
    scanner_.SetDeviceNames(names);
    bool opened = false;
    // An exception during Open is turned into text, logged, and counted as a failure to open, so
    // the user is offered the rescan dialog.
    if (auto error = RunForErrorText([&] { opened = scanner_.Open(); })) {
      WriteLog("Open: %s\n", error->c_str());
      opened = false;
    }
    if (opened) return true;
    CConfig config(names);
    // Only OK (the "&Rescan" button) tries again. Any other result returns false, which ends
    // ScannerLoop.
    if (config.DoModal() != kIdOk) return false;
  }
}

int CKestrelToolApp::ServiceRun() {
  // The checker gets the check wizard, the line worker the factory sequence, instead of
  // the menu.
  if (userLevel_ == kUserLevelChecker) return RunBoardCheck(scanner_);
  if (userLevel_ == kUserLevelFactory) {
    CFactoryQAMode factory;
    return factory.DoModal();
  }
  CKestrelToolDlg menu;
  return menu.DoModal();
}

void CKestrelToolApp::ClosingSteps() {
  // Errors while draining are swallowed so that saving and closing still run.
  SwallowCommandErrors([&] { scanner_.DrainEvents(); });
  scanner_.SaveOptions();
  scanner_.Close();
}
