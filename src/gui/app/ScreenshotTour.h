#pragma once
#include <QPointer>
#include <QTimer>
#include <filesystem>

class QWidget;

// For the manual: walks the running program through the main menu, the Counter dialog and
// Check Device, saves a picture of each (main-menu-level<N>.png, counter.png,
// check-device.png) into a folder and closes the menu, which ends the program.
class ScreenshotTour {
public:
  explicit ScreenshotTour(std::filesystem::path folder);

private:
  void Poll();
  bool Save(QWidget* window, const std::string& name);

  std::filesystem::path folder_;
  QTimer poller_;
  QPointer<QWidget> handled_;
  int step_ = 0;
  int settleTicks_ = 0;
};
