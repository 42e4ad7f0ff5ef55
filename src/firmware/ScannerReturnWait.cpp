#include "firmware/ScannerReturnWait.h"

#include <condition_variable>
#include <mutex>

#include "app/Log.h"
#include "platform/notify/DeviceNotifier.h"
#include "scanner/CScanner.h"

namespace {

using Clock = std::chrono::steady_clock;

// Watches device arrivals from its construction on and opens the scanner when the time
// has come: the first attempt after firstOpen, postponed by every arrival.
class ArrivalWatch {
public:
  explicit ArrivalWatch(const ScannerReturnTimings& timings)
      : timings_(timings), openAt_(Clock::now() + timings.firstOpen), notifier_([this](const auto& event) {
          if (event.arrived) Arrived();
        }) {}

  bool WaitAndOpen(CScanner& scanner, uint32_t openFlags) {
    const Clock::time_point deadline = Clock::now() + timings_.limit;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        // An arrival moves openAt_ while we wait; then we wait for the new time.
        while (Clock::now() < openAt_ && Clock::now() < deadline) {
          changed_.wait_until(lock, std::min(openAt_, deadline));
        }
        if (Clock::now() >= deadline) return false;
        openAt_ = Clock::now() + timings_.retry;
      }
      scanner.Close();
      if (scanner.Open(openFlags)) return true;
      WriteLog("The scanner is not back yet\n");
    }
  }

private:
  void Arrived() {
    {
      std::lock_guard lock(mutex_);
      openAt_ = Clock::now() + timings_.afterArrival;
    }
    changed_.notify_all();
  }

  const ScannerReturnTimings timings_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Clock::time_point openAt_;
  // Last member: its thread calls Arrived() and must stop before the rest goes.
  notify::DeviceNotifier notifier_;
};

}  // namespace

bool WaitForScannerReturn(CScanner& scanner, uint32_t openFlags, const ScannerReturnTimings& timings) {
  ArrivalWatch watch(timings);
  return watch.WaitAndOpen(scanner, openFlags);
}

bool RestartAndReopenScanner(CScanner& scanner, const ScannerReturnTimings& timings) {
  // Listening starts before the restart, so an early arrival is not missed.
  ArrivalWatch watch(timings);
  scanner.Reselect();
  scanner.Close();
  return watch.WaitAndOpen(scanner, 0);
}
