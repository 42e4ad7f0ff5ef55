#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/CKdvArchiveLong.h"
#include "app/CScannerClaim.h"
#include "app/ToolSession.h"
#include "app/UserLevel.h"
#include "scanner/CScannerKestrel.h"

// What the GUI is started with (the command line's global options).
struct AppStartOptions {
  DeviceSelection device;
  std::filesystem::path keyFile;  // empty: KestrelTool.key beside the executable
};

// The application object: the whole life of the GUI process. It owns the one scanner,
// decides the user level, finds and claims a scanner, runs one service run on it and,
// for factory and checker users, starts over with the next scanner. The start routine
// runs only modal dialogs; when it returns, the process ends.
class CKestrelToolApp {
public:
  explicit CKestrelToolApp(AppStartOptions options = {});
  ~CKestrelToolApp();
  CKestrelToolApp(const CKestrelToolApp&) = delete;
  CKestrelToolApp& operator=(const CKestrelToolApp&) = delete;

  // The application object of this process (the one constructed last).
  static CKestrelToolApp* Instance();

  // The start routine, in order: registry key, log switch, user level, scanner loop,
  // release of the claim.
  void InitInstance();

  CScannerKestrel& GetScanner() { return scanner_; }
  int GetUserLevel() const { return userLevel_; }
  // The model of the scanner opened last ("KX-M410"), and the claim's lock name.
  const std::string& GetModelName() const { return modelName_; }
  const std::string& GetMutexName() const { return mutexName_; }
  int GetPassCount() const { return passes_; }
  bool IsLogEnabled() const { return logEnabled_ != 0; }

  // The start routine's parts.
  UserLevel DecideUserLevel();
  void ScannerLoop();
  // Opens a scanner from the accepted names, offering "&Rescan" while there is none.
  bool SearchDevice();
  // The dialog of the user level; returns its result.
  int ServiceRun();
  // Drain the scanner's events, save its settings, close it.
  void ClosingSteps();

  // "STI\OSTRA KX-M410 USB" -> "KX-M410": eight characters from the eleventh, trimmed.
  static std::string ModelNameFromDeviceName(const std::string& deviceName);
  static std::string MutexNameFor(const std::string& modelName);

private:
  static bool LoopsToNextScanner(int level);

  AppStartOptions options_;
  CScannerKestrel scanner_;
  CKdvArchiveLong logSwitch_;
  int logEnabled_ = 0;
  UserLevel userLevel_ = kUserLevelNone;
  std::unique_ptr<ToolSession> session_;
  CScannerClaim claim_;
  std::string modelName_;
  std::string mutexName_;
  int passes_ = 0;
  CKestrelToolApp* previous_ = nullptr;
};
