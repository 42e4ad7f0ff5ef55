#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "gui/framework/CDialog.h"

class CProgressSinkScope;

// Runs a long job on a worker thread while it shows a (blinking) message; the GUI thread
// polls the job every 100 ms and the dialog closes itself when the job is done. The job
// must not touch the dialog: it reports through its return value (and may ask the
// operator, whose questions the GUI thread answers meanwhile). Progress texts the job
// sends through the operator replace the message.
class CWaitDialog : public CDialog {
public:
  static constexpr int kTimerPoll = 100;
  static constexpr int kTimerBlink = 101;
  static constexpr int kIdMessage = 1134;

  CWaitDialog();
  ~CWaitDialog() override;

  void SetMessage(std::string message, bool blink = false);
  // The job's result; -1 when the thread could not be started or the job failed with a
  // command error (whose text has been shown in a top-most box with an empty caption).
  int Run(std::function<int()> job);

  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnTimer(int id) override;
  void OnCancel() override;
  void OnDestroy() override;

private:
  std::string message_;
  bool blink_ = false;
  int blinkTicks_ = 0;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  std::atomic<int> result_{-1};
  std::unique_ptr<CProgressSinkScope> progress_;
};
