/*
 * Builds one GUI test's application from a virtual device, a temporary key file holding the
 * level's word, and the app started on it. DecideAndOpen then does what the start routine does.
 */
#include "AppHarness.h"

#include <fstream>
#include <gtest/gtest.h>

#include "app/AcceptedDeviceNames.h"

// Level 2, and any level not listed, gives an empty word.
std::string AppHarness::WordFor(int level) {
  switch (level) {
    case 1:
      return "KX-SERVICE";
    case 3:
      return "KX-CHECKER";
    case 4:
      return "KX-MONITOR";
    case 5:
      return "KX-FACTORY";
    case 6:
      return "KX-ADMIN";
    default:
      return "";
  }
}

AppHarness::AppHarness(int level, sim::SimConfig config) : device_(std::move(config)) {
  AppStartOptions options;
  options.keyFile = TempPath("KestrelTool.key");
  // Level 0 passes the key file path but never creates the file.
  if (level != 0) {
    std::ofstream key(options.keyFile);
    key << WordFor(level) << "\n";
  }
  app_ = std::make_unique<CKestrelToolApp>(options);
}

AppHarness::~AppHarness() { app_.reset(); }

std::string AppHarness::TempPath(const std::string& name) const {
  return folder_.filePath(QString::fromStdString(name)).toStdString();
}

void AppHarness::DecideAndOpen() {
  // ASSERT here returns only from this method, so the calling test goes on after a failure.
  ASSERT_NE(app_->DecideUserLevel(), kUserLevelNone);
  Scanner().SetDeviceNames(AcceptedDeviceNames());
  ASSERT_TRUE(Scanner().Open());
}
