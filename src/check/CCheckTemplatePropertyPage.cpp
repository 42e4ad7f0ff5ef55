/*
 * Drives one wizard page's check on a worker thread. OnActivate clears the page's result lines and
 * starts the worker. Run calls the virtual Check and turns its result into an "OK" or "NG" entry
 * in the shared result set, while the notices tell the window about finished work, queued status
 * and changed results. Skip requests reach a sleeping check through a condition variable, and the
 * destructor requests a skip and then joins the worker.
 */
#include "check/CCheckTemplatePropertyPage.h"

#include <chrono>

#include "app/ToolIni.h"
#include "check/CResultSet.h"

namespace {
constexpr int kDefaultWaitTime = 1000;
}

CCheckTemplatePropertyPage::CCheckTemplatePropertyPage(CResultSet& results, CScanner& scanner)
    : results_(results), scanner_(scanner) {}

CCheckTemplatePropertyPage::~CCheckTemplatePropertyPage() {
  // A page never outlives its worker: the worker reaches into the page.
  RequestSkip();
  WaitWorker();
}

void CCheckTemplatePropertyPage::SetNotices(Notices notices) { notices_ = std::move(notices); }

void CCheckTemplatePropertyPage::OnActivate() {
  ClearOwnResults();
  StartWorker();
}

bool CCheckTemplatePropertyPage::StartWorker() {
  std::lock_guard lock(workerMutex_);
  // A finished worker that was never joined still refuses a new start until WaitWorker has taken
  // it.
  if (busy_ || worker_.joinable()) return false;
  busy_ = true;
  try {
    worker_ = std::thread([this] { Run(); });
  } catch (...) {
    // When the thread cannot be created, busy_ is reset so that a later start can try again.
    busy_ = false;
    throw;
  }
  return true;
}

void CCheckTemplatePropertyPage::WaitWorker() {
  std::thread worker;
  {
    std::lock_guard lock(workerMutex_);
    worker = std::move(worker_);
  }
  // A thread cannot join itself, so a call made from the worker, such as from a workerFinished
  // handler, detaches it instead.
  if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
  else if (worker.joinable()) worker.detach();
}

void CCheckTemplatePropertyPage::Run() {
  int result = -1;
  try {
    result = Check();
  } catch (...) {
    // A check that escapes with an error has failed; the wizard goes on.
    result = -1;
  }
  // A failure after a skip request becomes -2 and is still recorded as NG. A passing check that
  // was skipped stays at 0.
  if (skip_ && result == -1) {
    result = -2;
    SetNG();
  } else if (result != 0) {
    SetNG();
  } else if (RecordOkOnSuccess()) {
    SetOK();
  }
  // busy_ is cleared before workerFinished runs, so Busy() already reports false inside that
  // handler.
  busy_ = false;
  if (notices_.workerFinished) notices_.workerFinished(result);
}

void CCheckTemplatePropertyPage::Pause() {
  SleepUnlessSkipped(ReadToolIniInt(SectionName(), "WaitTime", kDefaultWaitTime));
}

void CCheckTemplatePropertyPage::SleepUnlessSkipped(int ms) {
  if (ms <= 0) return;
  std::unique_lock lock(skipMutex_);
  // The predicate reads skip_ under skipMutex_, which RequestSkip also takes, so a request made
  // between the check and the wait is not missed.
  skipChanged_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return skip_.load(); });
}

void CCheckTemplatePropertyPage::NotifySummary() {
  if (notices_.summaryChanged) notices_.summaryChanged();
}

void CCheckTemplatePropertyPage::ClearAllResults() {
  results_.Clear();
  NotifySummary();
}

void CCheckTemplatePropertyPage::ClearOwnResults() {
  // A page without a name (the final page) owns no lines; every line begins with "".
  const std::string name = PageName();
  if (!name.empty()) results_.Remove(name);
  NotifySummary();
}

void CCheckTemplatePropertyPage::SetOK() {
  results_.Set(PageName(), "OK");
  NotifySummary();
}

void CCheckTemplatePropertyPage::SetNG() {
  results_.Set(PageName(), "NG");
  NotifySummary();
}

void CCheckTemplatePropertyPage::SetDetail(std::string_view subName, std::string_view value) {
  // Details are stored under "<page>.<sub>". For example, sub-name "Noise" on page "USS" gives the
  // key "USS.Noise".
  results_.Set(PageName() + "." + std::string(subName), value);
  NotifySummary();
}

bool CCheckTemplatePropertyPage::Failed() const { return results_.Get(PageName()) == "NG"; }

bool CCheckTemplatePropertyPage::AllPassed() const { return results_.AllPassed(); }

void CCheckTemplatePropertyPage::RequestSkip() {
  {
    std::lock_guard lock(skipMutex_);
    skip_ = true;
  }
  skipChanged_.notify_all();
}

void CCheckTemplatePropertyPage::ClearSkip() {
  std::lock_guard lock(skipMutex_);
  skip_ = false;
}

void CCheckTemplatePropertyPage::QueueStatus(std::string text) {
  {
    std::lock_guard lock(statusMutex_);
    status_.push_back(std::move(text));
  }
  if (notices_.statusWaiting) notices_.statusWaiting();
}

std::vector<std::string> CCheckTemplatePropertyPage::TakeStatus() {
  std::lock_guard lock(statusMutex_);
  // The queue is copied out and emptied under one lock, so each text is taken exactly once.
  std::vector<std::string> texts(status_.begin(), status_.end());
  status_.clear();
  return texts;
}
