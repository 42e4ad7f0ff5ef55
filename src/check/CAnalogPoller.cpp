/*
 * Polls the analog sensor block on a background thread whose state lives in Shared. Both the
 * poller and the thread hold a shared_ptr to it, so a detached thread can still finish after the
 * poller is gone. One mutex and one condition variable serve the stop and wake requests, the read
 * counter that WaitForReads waits on, and the finished flag that Stop waits on.
 */
#include "check/CAnalogPoller.h"

#include <condition_variable>
#include <mutex>

#include "check/AnalogSensorBlock.h"
#include "device/CCmdError.h"
#include "device/CTransportError.h"

struct CAnalogPoller::Shared {
  mutable std::mutex mutex;
  std::condition_variable signal;
  bool stop = false;
  bool wake = false;  // auto-reset: taken by the wait that sees it
  bool finished = false;
  std::vector<uint8_t> block;
  int reads = 0;
  Notifier notifier;
};

CAnalogPoller::CAnalogPoller(CScanner& scanner) : scanner_(scanner), shared_(std::make_shared<Shared>()) {}

CAnalogPoller::~CAnalogPoller() { Stop(); }

void CAnalogPoller::Start(Notifier notifier) {
  // A second Start while the thread exists is ignored, including its notifier.
  if (thread_.joinable()) return;
  shared_->notifier = std::move(notifier);
  thread_ = std::thread(Run, shared_, &scanner_);
}

void CAnalogPoller::Wake() {
  std::lock_guard lock(shared_->mutex);
  shared_->wake = true;
  shared_->signal.notify_all();
}

bool CAnalogPoller::Stop(std::chrono::milliseconds wait) {
  if (!thread_.joinable()) return true;
  std::unique_lock lock(shared_->mutex);
  shared_->stop = true;
  shared_->signal.notify_all();
  // Stop waits on the finished flag rather than on join, so a scanner read that hangs cannot hold
  // Stop past the wait.
  const bool ended = shared_->signal.wait_for(lock, wait, [this] { return shared_->finished; });
  lock.unlock();
  if (ended)
    thread_.join();
  else
    thread_.detach();
  return ended;
}

std::vector<uint8_t> CAnalogPoller::LastBlock() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->block;
}

int CAnalogPoller::Reads() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->reads;
}

bool CAnalogPoller::WaitForReads(int reads, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(shared_->mutex);
  return shared_->signal.wait_for(lock, timeout, [&] { return shared_->reads >= reads; });
}

void CAnalogPoller::WithLastBlock(const std::function<void(const std::vector<uint8_t>&)>& use) const {
  std::lock_guard lock(shared_->mutex);
  use(shared_->block);
}

void CAnalogPoller::Run(std::shared_ptr<Shared> shared, CScanner* scanner) {
  for (;;) {
    {
      std::unique_lock lock(shared->mutex);
      // The wait times out after kInterval even without a request, which gives the regular
      // polling. The wake flag is cleared whether or not it was set.
      shared->signal.wait_for(lock, kInterval, [&] { return shared->stop || shared->wake; });
      shared->wake = false;
      if (shared->stop) break;
    }
    std::vector<uint8_t> bytes;
    bool read = false;
    try {
      bytes = AnalogSensorBlock::Read(*scanner).Bytes();
      read = true;
    } catch (const CCmdError&) {
    } catch (const CTransportError&) {
    }
    std::lock_guard lock(shared->mutex);
    // The counter also rises for failed reads, so WaitForReads wakes after failures too.
    ++shared->reads;
    shared->signal.notify_all();
    if (!read) continue;
    shared->block = std::move(bytes);
    // The notifier runs with the mutex held. It must not call LastBlock, Reads or the other
    // locking members on this thread, because the mutex is not recursive.
    if (shared->notifier) shared->notifier();
  }
  std::lock_guard lock(shared->mutex);
  shared->finished = true;
  shared->signal.notify_all();
}
