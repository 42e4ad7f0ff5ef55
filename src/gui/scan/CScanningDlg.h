#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "gui/framework/CDialog.h"
#include "scan/CScanningJob.h"

class CScanner;

// "Scanning...": runs TestScan2's worker (shading steps, one page, the bitmap) on its own
// thread and shows what it is doing. The worker is the only one talking to the scanner
// while the dialog is open, so the dialog cannot be closed until it has reported: a good
// end closes the dialog with 1, a failure leaves the error in the status line and turns
// "&Close" on.
class CScanningDlg : public CDialog {
public:
  static constexpr int kIdClose = 1;
  static constexpr int kIdStatus = 1040;
  static constexpr int kIdResolution = 1041;
  static constexpr int kIdSide = 1042;
  static constexpr int kIdColour = 1043;
  static constexpr int kIdProgress = 1044;
  // What the worker posts: the job ended well (1), it failed (2), a new status text, progress.
  static constexpr unsigned kMessageEnded = kMessageUser + 1;
  static constexpr unsigned kMessageFailed = kMessageUser + 2;
  static constexpr unsigned kMessageStatus = kMessageUser + 3;
  static constexpr unsigned kMessageProgress = kMessageUser + 4;
  // The dialog's result when the worker thread could not be started.
  static constexpr int kResultNoThread = 3;

  CScanningDlg(CScanner& scanner, ScanningJobOptions options);
  ~CScanningDlg() override;
  static DialogTemplate MakeTemplate();

  // After DoModal: what the job did.
  const CScanningJob& Job() const { return *job_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnCloseRequest() override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnDestroy() override;

private:
  void StartWorker();
  void JoinWorker();

  std::unique_ptr<CScanningJob> job_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::mutex statusLock_;
  std::string status_;
  std::atomic<int64_t> lines_{0};
  std::atomic<int64_t> expectedLines_{0};
};
