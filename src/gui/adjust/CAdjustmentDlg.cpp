/*
 * Runs an adjustment on a worker thread while the GUI thread polls every 100 ms. On each tick it
 * shows the newest progress text left by the sink, carries out the restart requests counted in
 * restartRequests_, and ends the dialog once workerDone_ is set, with failed_ choosing the result.
 * ArmReconnect starts a thread that waits on reconnectSignal_. It also posts a message, so the GUI
 * thread builds a device listener and tries to open the scanner every 4 s and on each arrival. A
 * successful open runs the callback and releases the thread to send the end of the adjustment.
 */
#include "gui/adjust/CAdjustmentDlg.h"

#include <system_error>

#include "adjust/AdjustmentStepList.h"
#include "app/Log.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/device/CDeviceChangeListener.h"
#include "gui/framework/CGuiOperator.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {
// Private message that carries the arming over to the GUI thread.
constexpr unsigned kMessageArmReconnect = kMessageUser + 11;
constexpr uint16_t kAdjustmentEndParameter = 0;
}  // namespace

DialogTemplate CAdjustmentDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Adjustment";
  t.caption = "Adjustment";
  t.cx = 187;
  t.cy = 93;
  t.systemMenu = false;  // an adjustment cannot be stopped half-way
  t.controls = {
      {kIdProgress, ControlKind::Text, "", {7, 7, 173, 56}, kCenterVertically | kAlignCenter | kNoPrefix},
      {kIdPicture, ControlKind::Picture, "", {78, 66, 32, 20}, kHidden},
  };
  return t;
}

CAdjustmentDlg::CAdjustmentDlg() : CDialog(MakeTemplate()) {}

CAdjustmentDlg::~CAdjustmentDlg() { JoinThreads(); }

bool CAdjustmentDlg::OnInitDialog() {
  LocalizeDialog();
  ShowItem(kIdPicture, false);
  // The sink may be called from any thread; empty texts are ignored, and texts replaced between
  // two ticks are never shown.
  progressScope_ = std::make_unique<CProgressSinkScope>([this](const std::string& text) {
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(progressLock_);
    newestProgress_ = text;
    progressChanged_ = true;
  });
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    failed_ = true;
    EndDialog(kResultFailed);
    return true;
  }
  SetTimer(kTimerPoll, 100);
  return true;
}

void CAdjustmentDlg::Work() {
  std::optional<std::string> error = RunForErrorText([this] {
    // A custom procedure replaces the step list of the selection.
    bool ok = custom_ ? custom_() : CAdjustmentStepList(GetScanner(), selection_, procedures_).Run();
    if (!ok) failed_ = true;
  });
  if (error) {
    TheOperator().MessageBox(*error, "", kMbOk | kMbTopmost);
    failed_ = true;
  }
  // Set last, so the tick that sees it also sees the final failed_.
  workerDone_ = true;
}

void CAdjustmentDlg::ShowNewestProgress() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(progressLock_);
    // Nothing new: the current text stays.
    if (!progressChanged_) return;
    progressChanged_ = false;
    text = newestProgress_;
  }
  SetDlgItemText(kIdProgress, WithStepPrefix(selection_.stepNumber, text));
}

void CAdjustmentDlg::OnTimer(int id) {
  if (id == kTimerTryConnect) {
    // One-shot: the retry timer is killed when it fires, and the attempt runs through the posted
    // message.
    KillTimer(kTimerTryConnect);
    PostMessage(kMessageTryConnect);
    return;
  }
  if (id != kTimerPoll) return;
  // A restart the steps asked for runs here, between their commands.
  while (restartRequests_.load() > 0) {
    CScannerKestrel& scanner = GetScanner();
    if (auto error = RunForErrorText([&] { scanner.Reselect(); })) WriteLog("Restart: %s\n", error->c_str());
    scanner.Close();
    restartRequests_.fetch_sub(1);
  }
  ShowNewestProgress();
  if (workerDone_) {
    KillTimer(kTimerPoll);
    // The worker has already finished, so the join does not wait long.
    if (worker_.joinable()) worker_.join();
    EndDialog(failed_ ? kResultFailed : kResultDone);
  }
}

void CAdjustmentDlg::ArmReconnect(std::function<void()> connected) {
  {
    std::lock_guard<std::mutex> lock(reconnectLock_);
    // Under the lock because TryConnect copies the callback on the GUI thread.
    connected_ = std::move(connected);
  }
  WriteLog("Begin Thread : ReTryConnectProc\r\n");
  reconnect_ = std::thread([this] { ReconnectThread(); });
  // The listener and retry timer are created on the GUI thread when this message arrives.
  PostMessage(kMessageArmReconnect);
}

void CAdjustmentDlg::ReconnectThread() {
  WriteLog("ReTryConnectProcCore\r\n");
  {
    std::unique_lock<std::mutex> lock(reconnectLock_);
    // Wakes on connection or on stop; a stop before any connection returns without sending
    // anything.
    reconnectSignal_.wait(lock, [this] { return resetEnable_ || stopReconnect_; });
    if (stopReconnect_ && !resetEnable_) return;
  }
  WriteLog("Get ResetEnableEvent\r\n");
  TheOperator().ProgressText(Translate("Wait ..."));
  // The device ends its adjustment state; it may refuse when it never entered it.
  SwallowCommandErrors([] { GetScanner().WriteE9(kAdjustmentEndParameter, nullptr, 0); });
  WriteLog("Anapro Adjustment End\r\n");
}

void CAdjustmentDlg::TryConnect() {
  // Attempts after disarming, from stale timers or arrivals, do nothing.
  if (!reconnectArmed_) return;
  bool opened = false;
  std::optional<std::string> error = RunForErrorText([&] { opened = GetScanner().Open(0); });
  if (error) {
    WriteLog("Try Connect : Error Retry\r\n");
    // Only thrown errors count toward the 17 allowed; the count is reset when arming.
    if (++connectErrors_ >= kMaxConnectErrors) {
      reconnectArmed_ = false;
      failed_ = true;
      MessageBox(Translate("Unknown Error"), "", kMbOk | kMbTopmost);
      KillTimer(kTimerPoll);
      EndDialog(kResultFailed);
      return;
    }
    SetTimer(kTimerTryConnect, kTryConnectMs);
    return;
  }
  // No device yet: retry later without counting it as an error.
  if (!opened) {
    WriteLog("Try Connect : No Device\r\n");
    SetTimer(kTimerTryConnect, kTryConnectMs);
    return;
  }
  WriteLog("Try Connect : Connect Device\r\n");
  reconnectArmed_ = false;
  KillTimer(kTimerTryConnect);
  // Dropping the listener ends the arrival-driven attempts once connected.
  listener_.reset();
  std::function<void()> connected;
  {
    std::lock_guard<std::mutex> lock(reconnectLock_);
    // Copied under the lock and called outside it, so the lock is not held while the callback
    // runs.
    connected = connected_;
  }
  if (connected) connected();
  {
    std::lock_guard<std::mutex> lock(reconnectLock_);
    // This releases the reconnect thread to send the end of the adjustment.
    resetEnable_ = true;
  }
  reconnectSignal_.notify_all();
}

bool CAdjustmentDlg::OnMessage(unsigned message, uintptr_t, intptr_t) {
  if (message == kMessageArmReconnect) {
    reconnectArmed_ = true;
    connectErrors_ = 0;
    listener_ = std::make_unique<CDeviceChangeListener>(GetPoster());
    SetTimer(kTimerTryConnect, kTryConnectMs);
    return true;
  }
  if (message == CDeviceChangeListener::kMessageDeviceChange) {
    // Device messages that arrive after the listener is gone are ignored.
    if (!listener_) return true;
    bool arrived = false;
    // Drains every queued notification; any number of arrivals leads to one attempt.
    for (const notify::DeviceNotification& notification : listener_->Take()) arrived |= notification.arrived;
    if (arrived && reconnectArmed_) {
      WriteLog("Detect Device Change\n");
      PostMessage(kMessageTryConnect);
    }
    return true;
  }
  if (message == kMessageTryConnect) {
    TryConnect();
    return true;
  }
  return false;
}

// The work cannot be left half-done: Escape and the close box wait for it.
void CAdjustmentDlg::OnCancel() {}
void CAdjustmentDlg::OnCloseRequest() {}

// The stop flag is set first, so a reconnect thread still waiting returns; then both threads are
// joined.
void CAdjustmentDlg::JoinThreads() {
  {
    std::lock_guard<std::mutex> lock(reconnectLock_);
    stopReconnect_ = true;
  }
  reconnectSignal_.notify_all();
  if (reconnect_.joinable()) reconnect_.join();
  if (worker_.joinable()) worker_.join();
}

// Releasing the sink scope here keeps later progress texts from reaching the dialog.
void CAdjustmentDlg::OnDestroy() {
  listener_.reset();
  progressScope_.reset();
}
