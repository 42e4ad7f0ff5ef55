/*
 * Restarts the scanner when the dialog opens, closes it, and then waits on a single reopen timer
 * before opening it again. The timer is first set for 12 s, and every device arrival the listener
 * reports sets it again for 4 s. When it fires it is killed and a reopen message is posted. A
 * successful open ends the dialog with OK; a failure leaves it waiting until the next arrival sets
 * the timer once more.
 */
#include "gui/device/CWaitDeviceArrival.h"

#include "app/AppNames.h"
#include "app/Log.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/device/CDeviceChangeListener.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CWaitDeviceArrival::MakeTemplate() {
  DialogTemplate t;
  t.name = "WaitDeviceArrival";
  t.caption = std::string(kApplicationName);
  t.cx = 280;
  t.cy = 150;
  t.controls = {
      {-1, ControlKind::Icon, "warning", {10, 10, 20, 20}},
      {kIdMessage, ControlKind::Text, "", {40, 10, 232, 132}},
  };
  return t;
}

std::string CWaitDeviceArrival::AttentionText(const std::string& message) {
  static const char* const kLines[] = {
      "Do not turn off your computer and scanner or do not disconnect cable.",
      "If you turn off your computer and scanner or disconnect cable while upgrading, the scanner "
      "will not work properly and you may need to call a service person for replacing parts.",
      "Do not run any applications.",
      "When you use a laptop computer, the power source should be taken via AC adapter, not via "
      "battery.",
      "Avoid going into stand-by mode during upgrading.",
  };
  // The translated attention heading follows the message directly with no separator, and each
  // attention line after it starts a new line.
  std::string text = message + Translate("<Attention>");
  for (const char* line : kLines) text += "\n" + Translate(line);
  return text;
}

CWaitDeviceArrival::CWaitDeviceArrival(std::string message)
    : CDialog(MakeTemplate()), message_(std::move(message)) {}

CWaitDeviceArrival::~CWaitDeviceArrival() = default;

bool CWaitDeviceArrival::OnInitDialog() {
  LocalizeDialog();
  SetDlgItemText(kIdMessage, AttentionText(message_));
  CScannerKestrel& scanner = GetScanner();
  // The device may already be on its way down when the restart is answered with an error;
  // the wait below covers both cases.
  if (auto error = RunForErrorText([&] { scanner.Reselect(); })) {
    WriteLog("Restart: %s\n", error->c_str());
  }
  scanner.Close();
  SetTimer(kTimerReopen, kFirstWaitMs);
  listener_ = std::make_unique<CDeviceChangeListener>(GetPoster());
  return true;
}

void CWaitDeviceArrival::OnTimer(int id) {
  if (id != kTimerReopen) return;
  // Killed first, so each setting of the timer leads to at most one reopen attempt.
  KillTimer(kTimerReopen);
  PostMessage(kMessageReopen);
}

bool CWaitDeviceArrival::OnMessage(unsigned message, uintptr_t, intptr_t) {
  if (message == CDeviceChangeListener::kMessageDeviceChange) {
    if (!listener_) return true;
    for (const notify::DeviceNotification& notification : listener_->Take()) {
      // Removals are ignored; each arrival sets the same timer again.
      if (notification.arrived) SetTimer(kTimerReopen, kAfterArrivalMs);
    }
    return true;
  }
  if (message == kMessageReopen) {
    bool opened = false;
    std::optional<std::string> error =
        RunForErrorText([&] { opened = GetScanner().Open(0); });
    // Open can return false without an error; then nothing is logged and the dialog waits for the
    // next arrival.
    if (opened && !error) {
      EndDialog(kIdOk);
    } else if (error) {
      WriteLog("Reopen: %s\n", error->c_str());
    }
    return true;
  }
  return false;
}

void CWaitDeviceArrival::OnDestroy() { listener_.reset(); }
