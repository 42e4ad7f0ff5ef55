#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CResultSet;
class CScanner;

// One page of the check wizard without its window: runs its check on a worker thread,
// records "OK"/"NG" and details in the shared result set and queues status texts. The
// window that shows the page plugs in the three notices it reacts to; they are called on
// the worker thread and must only post.
class CCheckTemplatePropertyPage {
public:
  struct Notices {
    std::function<void(int result)> workerFinished;
    std::function<void()> statusWaiting;
    std::function<void()> summaryChanged;
  };

  CCheckTemplatePropertyPage(CResultSet& results, CScanner& scanner);
  virtual ~CCheckTemplatePropertyPage();
  CCheckTemplatePropertyPage(const CCheckTemplatePropertyPage&) = delete;
  CCheckTemplatePropertyPage& operator=(const CCheckTemplatePropertyPage&) = delete;

  void SetNotices(Notices notices);

  // The page became active: clear this page's results and start the worker.
  virtual void OnActivate();
  // False when a worker runs already; throws std::system_error when none can be started.
  bool StartWorker();
  // Waits for the worker without limit (nothing when none runs).
  void WaitWorker();
  virtual std::string SectionName() const { return PageName(); }
  virtual bool AdvanceWhenDone() const { return false; }
  virtual bool RecordOkOnSuccess() const { return false; }
  // The worker body: the check and its verdict.
  void Run();
  // The check itself: 0 passed, -1 failed or skipped.
  virtual int Check() { return 0; }
  bool Busy() const { return busy_; }
  // Sleeps "WaitTime" of the page's section (1000 ms by default); a skip request cuts it short.
  void Pause();

  void ClearAllResults();
  void ClearOwnResults();
  void SetOK();
  void SetNG();
  void SetDetail(std::string_view subName, std::string_view value);
  bool Failed() const;
  bool AllPassed() const;
  virtual std::string PageName() const { return {}; }

  // "Ski&p": the check sees the flag and ends.
  void RequestSkip();
  void ClearSkip();
  bool SkipRequested() const { return skip_; }

  // The status queue: the worker appends, the window takes.
  void QueueStatus(std::string text);
  std::vector<std::string> TakeStatus();

  CResultSet& Results() const { return results_; }
  CScanner& Scanner() const { return scanner_; }

protected:
  // A sleep that a skip request ends early.
  void SleepUnlessSkipped(int ms);

private:
  void NotifySummary();

  CResultSet& results_;
  CScanner& scanner_;
  Notices notices_;
  std::thread worker_;
  std::mutex workerMutex_;
  std::atomic<bool> busy_{false};
  std::atomic<bool> skip_{false};
  std::mutex skipMutex_;
  std::condition_variable skipChanged_;
  std::mutex statusMutex_;
  std::deque<std::string> status_;
};
