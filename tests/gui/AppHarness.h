#pragma once
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "VirtualDevice.h"
#include "gui/app/CKestrelToolApp.h"

// The application object of one GUI test: a virtual scanner, a key file with the access
// word of the wanted level (the development INI's demonstration words) and, when asked,
// the scanner already open, as the start routine leaves it for the main menu.
class AppHarness {
public:
  // level 0: no key file at all.
  explicit AppHarness(int level, sim::SimConfig config = VirtualDevice::DefaultConfig());
  ~AppHarness();

  CKestrelToolApp& App() { return *app_; }
  VirtualDevice& Device() { return device_; }
  CScannerKestrel& Scanner() { return app_->GetScanner(); }
  // Decides the level from the key file and opens the scanner.
  void DecideAndOpen();
  std::string TempPath(const std::string& name) const;

  // The demonstration word of a level.
  static std::string WordFor(int level);

private:
  QTemporaryDir folder_;
  VirtualDevice device_;
  std::unique_ptr<CKestrelToolApp> app_;
};
