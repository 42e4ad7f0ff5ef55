/*
 * Drives the running GUI from a 100 ms timer. Each tick finds the active modal dialog, identifies
 * it by its template name and, according to step_, saves a picture and clicks a button to move on.
 * The order is main menu (0), Counter (1–2), Check Device (3–4), Tessel Setting only when its
 * button is visible (5–6), then Close. handled_ holds the window last acted on, so that window is
 * not acted on again until another dialog has been handled.
 */
#include "gui/app/ScreenshotTour.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "gui/app/AppAccess.h"
#include "gui/app/CKestrelToolDlg.h"
#include "gui/dialogs/CCheckDeviceDlg.h"
#include "gui/framework/CDialog.h"
#include "gui/scan/CTesselSettingDlg.h"
#include "gui/scanner/CCountersDlg.h"

namespace {
// Frames to let a freshly shown window paint before its picture is taken.
constexpr int kSettleTicks = 5;
}

ScreenshotTour::ScreenshotTour(std::filesystem::path folder) : folder_(std::move(folder)) {
  // A folder that cannot be created is not reported here; it shows up later when Save prints
  // "could not save".
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  poller_.setInterval(100);
  QObject::connect(&poller_, &QTimer::timeout, [this] { Poll(); });
  poller_.start();
}

bool ScreenshotTour::Save(QWidget* window, const std::string& name) {
  QPixmap picture;
  QScreen* screen = window->screen();
  // On a real X server (Xvfb included) the picture comes from the screen, as a person
  // would see it; other platforms render the window.
  if (screen && QGuiApplication::platformName() == QStringLiteral("xcb")) {
    picture = screen->grabWindow(window->winId());
  }
  if (picture.isNull()) picture = window->grab();
  std::filesystem::path path = folder_ / name;
  bool saved = picture.save(QString::fromStdString(path.string()), "PNG");
  std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", path.c_str());
  return saved;
}

void ScreenshotTour::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  CDialog* dialog = CDialog::FromWindow(modal);
  // Ticks with no dialog, or on the window already handled, neither act nor count toward settling.
  if (!dialog || modal == handled_) return;
  // A new window waits five ticks, about half a second at 100 ms, before it is acted on. The
  // counter is then reset for the next window.
  if (++settleTicks_ < kSettleTicks) return;
  settleTicks_ = 0;
  const std::string& name = dialog->Template().name;
  if (name == CKestrelToolDlg::MakeTemplate().name) {
    if (step_ == 0) {
      Save(modal, "main-menu-level" + std::to_string(GetUserLevel()) + ".png");
      step_ = 1;
      // The click is queued with zero delay so it runs from the event loop after Poll returns, not
      // inside the timer callback. Using modal as the context drops the click if that window is
      // gone.
      QTimer::singleShot(0, modal, [dialog] { dialog->ClickItem(CKestrelToolDlg::kIdCounter); });
    } else if (step_ == 2) {
      step_ = 3;
      QTimer::singleShot(0, modal, [dialog] { dialog->ClickItem(CKestrelToolDlg::kIdCheckDevice); });
    } else if (step_ == 4 && dialog->IsItemVisible(CKestrelToolDlg::kIdTestScan)) {
      step_ = 5;
      QTimer::singleShot(0, modal, [dialog] { dialog->ClickItem(CKestrelToolDlg::kIdTestScan); });
    } else if (step_ == 4 || step_ == 6) {
      // The poller stops before the menu is closed, so no later tick acts while the program ends.
      poller_.stop();
      QTimer::singleShot(0, modal, [dialog] { dialog->ClickItem(CKestrelToolDlg::kIdClose); });
    }
    handled_ = modal;
    return;
  }
  if (name == CCountersDlg::MakeTemplate().name && step_ == 1) {
    Save(modal, "counter.png");
    step_ = 2;
    handled_ = modal;
    QTimer::singleShot(0, modal, [dialog] { dialog->ClickItem(CCountersDlg::kIdClose); });
    return;
  }
  if (name == CCheckDeviceDlg::MakeTemplate().name && step_ == 3) {
    // An empty error log triggers Update and returns without setting handled_. The next settled
    // tick then looks again, so the picture is taken only once the list has entries.
    if (dialog->ListView(CCheckDeviceDlg::kIdErrorLog).GetItemCount() == 0) {
      dialog->ClickItem(CCheckDeviceDlg::kIdUpdate);
      return;
    }
    Save(modal, "check-device.png");
    step_ = 4;
    handled_ = modal;
    QTimer::singleShot(0, modal, [dialog] { dialog->ClickItem(CCheckDeviceDlg::kIdClose); });
    return;
  }
  if (name == CTesselSettingDlg::MakeTemplate().name && step_ == 5) {
    Save(modal, "tessel-setting.png");
    step_ = 6;
    handled_ = modal;
    // Tessel Setting is left with Cancel. Step 6 makes the next visit to the main menu close it.
    QTimer::singleShot(0, modal, [dialog] { dialog->ClickItem(kIdCancel); });
  }
}
