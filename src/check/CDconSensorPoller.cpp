#include "check/CDconSensorPoller.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "check/SensorWord.h"

struct CDconSensorPoller::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;
  bool finished = false;
  // Written by the thread, read by the panel's timer without the lock.
  std::atomic<uint32_t> word{0};
  std::atomic<uint64_t> reads{0};
};

CDconSensorPoller::CDconSensorPoller(CScanner& scanner)
    : scanner_(scanner), shared_(std::make_shared<Shared>()) {}

CDconSensorPoller::~CDconSensorPoller() { Stop(); }

bool CDconSensorPoller::Start() {
  if (thread_.joinable()) return true;
  try {
    thread_ = std::thread(Run, shared_, &scanner_);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool CDconSensorPoller::Stop(std::chrono::milliseconds wait) {
  if (!thread_.joinable()) return true;
  std::unique_lock lock(shared_->mutex);
  shared_->stop = true;
  shared_->changed.notify_all();
  const bool ended = shared_->changed.wait_for(lock, wait, [this] { return shared_->finished; });
  lock.unlock();
  if (ended) {
    thread_.join();
  } else {
    // A scanner that does not answer holds the thread in its read; the thread owns its
    // share of the state and may finish after the panel is gone.
    thread_.detach();
  }
  return ended;
}

uint32_t CDconSensorPoller::Word() const { return shared_->word.load(); }

uint64_t CDconSensorPoller::Reads() const { return shared_->reads.load(); }

void CDconSensorPoller::Run(std::shared_ptr<Shared> shared, CScanner* scanner) {
  for (;;) {
    {
      std::unique_lock lock(shared->mutex);
      if (shared->changed.wait_for(lock, kPollInterval, [&] { return shared->stop; })) break;
    }
    shared->word.store(ReadSensorWord(*scanner));
    shared->reads.fetch_add(1);
  }
  std::lock_guard lock(shared->mutex);
  shared->finished = true;
  shared->changed.notify_all();
}
