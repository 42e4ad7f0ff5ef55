/*
 * Shows the waiting dialog and listens for device arrivals from initialisation until destruction.
 * Each arrival whose path passes IsKnownArrival, or any arrival when no product ids were given,
 * posts kMessageCheck to the dialog itself. That check asks the scanner whether one of the given
 * device names is present and ends the dialog with OK if so. Errors from the check are swallowed,
 * so the dialog keeps waiting.
 */
#include "gui/device/CFactoryWaitDeviceDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <QWidget>

#include "app/Log.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/device/CDeviceChangeListener.h"
#include "platform/notify/UsbIds.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Paths and ids are both compared in upper case, so the match ignores case.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Formats an id as four hex digits and upper-cases the whole text, e.g. "Vid_%04x" with 0x1a2b
// gives "VID_1A2B"; 16 bytes hold the eight characters and the terminator.
std::string IdText(const char* format, uint16_t id) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, id);
  return Upper(buffer);
}

}  // namespace

DialogTemplate CFactoryWaitDeviceDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "FactoryWaitDevice";
  t.caption = "Factory Mode";
  t.cx = 220;
  t.cy = 96;
  t.controls = {
      {-1, ControlKind::Icon, "application", {10, 12, 20, 20}},
      {1001, ControlKind::Text, "KX-M410/400", {40, 12, 170, 12}},
      {1002, ControlKind::Text, "Please attach a scanner to PC.", {40, 32, 170, 24}},
      {kIdCancel, ControlKind::PushButton, "&End", {160, 72, 50, 16}},
  };
  return t;
}

CFactoryWaitDeviceDlg::CFactoryWaitDeviceDlg(std::vector<std::string> deviceNames,
                                             std::vector<uint16_t> productIds)
    : CDialog(MakeTemplate()),
      deviceNames_(std::move(deviceNames)),
      productIds_(std::move(productIds)) {}

CFactoryWaitDeviceDlg::~CFactoryWaitDeviceDlg() = default;

bool CFactoryWaitDeviceDlg::IsKnownArrival(const std::string& devicePath,
                                           const std::vector<uint16_t>& productIds) {
  std::string path = Upper(devicePath);
  bool maker = std::any_of(std::begin(notify::kMakerVendorIds), std::end(notify::kMakerVendorIds),
                           [&](uint16_t vendor) {
                             return path.find(IdText("Vid_%04x", vendor)) != std::string::npos;
                           });
  // The vendor must match first; a path from any other vendor is rejected whatever its product id.
  if (!maker) return false;
  WriteLog("Vendor is Ostra\n");
  // An empty product list matches nothing here; OnArrival accepts every arrival in that case
  // without calling this.
  for (uint16_t product : productIds) {
    if (path.find(IdText("Pid_%04x", product)) != std::string::npos) {
      WriteLog("A known device may be connected.\n");
      return true;
    }
  }
  return false;
}

bool CFactoryWaitDeviceDlg::OnInitDialog() {
  // The listener exists only between here and OnDestroy; a device-change message outside that span
  // is consumed with no effect.
  listener_ = std::make_unique<CDeviceChangeListener>(GetPoster());
  LocalizeDialog();
  // The big model line, as on the station's screen.
  if (QWidget* title = GetDlgItem(1001)) {
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    title->setFont(font);
  }
  return true;
}

bool CFactoryWaitDeviceDlg::OnMessage(unsigned message, uintptr_t, intptr_t) {
  if (message == CDeviceChangeListener::kMessageDeviceChange) {
    if (!listener_) return true;
    // Removals are ignored; only arrivals can lead to a check.
    for (const notify::DeviceNotification& notification : listener_->Take()) {
      if (notification.arrived) OnArrival(notification);
    }
    return true;
  }
  if (message == kMessageCheck) {
    bool present = false;
    // An error leaves present false, so the dialog stays open for the next arrival.
    SwallowCommandErrors([&] { present = GetScanner().IsDevicePresent(deviceNames_); });
    if (present) EndDialog(kIdOk);
    return true;
  }
  return false;
}

void CFactoryWaitDeviceDlg::OnArrival(const notify::DeviceNotification& notification) {
  WriteLog("%s\n", notification.devicePath.c_str());
  // The check is posted rather than run here, so it runs as its own message after the
  // notifications are handled.
  if (productIds_.empty() || IsKnownArrival(notification.devicePath, productIds_)) {
    PostMessage(kMessageCheck);
  }
}

void CFactoryWaitDeviceDlg::OnDestroy() { listener_.reset(); }
