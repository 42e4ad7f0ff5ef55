#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "adjust/AdjustmentSelection.h"
#include "gui/framework/CDialog.h"

class CDeviceChangeListener;
class CProgressSinkScope;

// "Adjustment": runs an adjustment on a worker thread and shows its newest progress text
// until it ends: 1 when it went well, 2 after a failed step, a command error (shown in a
// top-most box) or a reconnect that never succeeded. When the scanner restarts after its
// data was written, ArmReconnect() waits for it to come back and reopens it.
class CAdjustmentDlg : public CDialog {
public:
  static constexpr int kIdProgress = 1110;
  static constexpr int kIdPicture = 2600;
  static constexpr int kTimerPoll = 100;
  static constexpr int kTimerTryConnect = 200;
  static constexpr int kTryConnectMs = 4000;
  static constexpr int kMaxConnectErrors = 17;
  static constexpr unsigned kMessageTryConnect = kMessageUser + 10;
  static constexpr int kResultDone = 1;
  static constexpr int kResultFailed = 2;

  using CustomProcedure = std::function<bool()>;

  CAdjustmentDlg();
  ~CAdjustmentDlg() override;
  static DialogTemplate MakeTemplate();

  // What to run: the step list of the selection, or only the given procedure.
  void SetSelection(AdjustmentSelection selection) { selection_ = selection; }
  void SetProcedures(AdjustmentProcedures procedures) { procedures_ = std::move(procedures); }
  void SetCustomProcedure(CustomProcedure procedure) { custom_ = std::move(procedure); }

  // Any thread: the scanner is to be restarted and its transport set up again (done on the
  // dialog's timer, so the worker need not own the link meanwhile).
  void RequestRestart() { restartRequests_.fetch_add(1); }
  // Any thread, before the scanner restarts: from now on try to reopen it every 4 s and on
  // each arrival; once it is open, `connected` runs (on the GUI thread), then the reconnect
  // thread sends the end of the adjustment to it.
  void ArmReconnect(std::function<void()> connected);

  bool Failed() const { return failed_; }

protected:
  bool OnInitDialog() override;
  void OnTimer(int id) override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnCancel() override;
  void OnCloseRequest() override;
  void OnDestroy() override;

private:
  void Work();
  void ShowNewestProgress();
  void TryConnect();
  void ReconnectThread();
  void JoinThreads();

  AdjustmentSelection selection_;
  AdjustmentProcedures procedures_;
  CustomProcedure custom_;

  std::thread worker_;
  std::atomic<bool> workerDone_{false};
  std::atomic<bool> failed_{false};
  std::atomic<int> restartRequests_{0};

  std::mutex progressLock_;
  std::string newestProgress_;
  bool progressChanged_ = false;
  std::unique_ptr<CProgressSinkScope> progressScope_;

  // Reconnect: armed by the opener, driven by timer 200 and device arrivals.
  std::thread reconnect_;
  std::mutex reconnectLock_;
  std::condition_variable reconnectSignal_;
  bool resetEnable_ = false;
  bool stopReconnect_ = false;
  std::atomic<bool> reconnectArmed_{false};
  std::function<void()> connected_;
  int connectErrors_ = 0;
  std::unique_ptr<CDeviceChangeListener> listener_;
};
