/*
 * Runs the sensor check on its own thread and publishes a Snapshot under a mutex shared with the
 * worker object; every change notifies one condition variable that serves the thread's sleeps,
 * Stop and WaitFor alike. Start reads the filter requirements and launches Run; Run passes through
 * the released phase, a pause and the actuated phase, and marks the snapshot finished on each
 * exit, which is what Stop waits for.
 */
#include "check/CSensorCheckWorker.h"

#include <condition_variable>
#include <mutex>

#include "app/AppProfile.h"
#include "app/ProfileLayout.h"
#include "check/ChatterFilter.h"
#include "check/SensorWord.h"

// Held by both the object and the thread, so a detached thread still writes to live state.
struct CSensorCheckWorker::Shared {
  mutable std::mutex mutex;
  std::condition_variable changed;
  Snapshot state;
  bool stop = false;

  // Sleeps, but wakes at once for the stop flag; true when stopped.
  bool WaitOrStop(std::chrono::milliseconds time) {
    // Waiting on the shared variable means any notify, not only Stop's, rechecks the flag.
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, time, [this] { return stop; });
  }
};

namespace {

uint64_t TickMs() {
  using namespace std::chrono;
  // The origin is fixed by the first call; a call right then yields 1.
  static const steady_clock::time_point origin = steady_clock::now();
  // 0 marks an empty filter channel, so ticks start at 1.
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - origin).count()) + 1;
}

uint32_t ReadRequirement(const ProfileLong& value) {
  int32_t read = TheProfileStore().GetLong(value.section, value.name, value.defaultValue);
  // Negative settings clamp to 0, e.g. -5 gives 0.
  return read < 0 ? 0u : static_cast<uint32_t>(read);
}

}  // namespace

CSensorCheckWorker::CSensorCheckWorker(CScanner& scanner)
    : scanner_(scanner), shared_(std::make_shared<Shared>()) {}

CSensorCheckWorker::~CSensorCheckWorker() { Stop(); }

void CSensorCheckWorker::Start() {
  // While the thread is joinable a second call does nothing.
  if (thread_.joinable()) return;
  requiredMs_ = ReadRequirement(profile::kSensorCheckMonitoringTime);
  requiredCount_ = ReadRequirement(profile::kSensorCheckChataCount);
  thread_ = std::thread(Run, shared_, &scanner_, requiredMs_, requiredCount_);
}

bool CSensorCheckWorker::Stop(std::chrono::milliseconds wait) {
  if (!thread_.joinable()) return true;
  std::unique_lock lock(shared_->mutex);
  shared_->stop = true;
  shared_->changed.notify_all();
  const bool ended = shared_->changed.wait_for(lock, wait, [this] { return shared_->state.finished; });
  lock.unlock();
  if (ended) {
    thread_.join();
  } else {
    // A scanner that does not answer keeps the thread in its read; it owns its share of
    // the state, so it may finish after we are gone.
    thread_.detach();
  }
  return ended;
}

bool CSensorCheckWorker::WaitFor(const std::function<bool(const Snapshot&)>& condition,
                                 std::chrono::milliseconds timeout) const {
  std::unique_lock lock(shared_->mutex);
  // The condition runs with the shared mutex held, so it must not call Get or anything else that
  // locks it.
  return shared_->changed.wait_for(lock, timeout, [&] { return condition(shared_->state); });
}

CSensorCheckWorker::Snapshot CSensorCheckWorker::Get() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->state;
}

void CSensorCheckWorker::Run(std::shared_ptr<Shared> shared, CScanner* scanner, uint32_t requiredMs,
                             uint32_t requiredCount) {
  ChatterFilter filter(requiredMs, requiredCount);
  auto finish = [&](bool passed) {
    std::lock_guard lock(shared->mutex);
    shared->state.passed = passed;
    shared->state.finished = true;
    shared->changed.notify_all();
  };

  bool stopped = shared->WaitOrStop(kPollInterval);
  // Released first: every checked sensor and key must be seen off before any "on" counts.
  while (!stopped) {
    const uint32_t word = ReadSensorWord(*scanner);
    // Inverting the word makes released sensors read as set for the filter.
    const uint32_t confirmed = filter.Step(~word, TickMs());
    bool allOff = false;
    {
      std::lock_guard lock(shared->mutex);
      shared->state.word = word;
      shared->state.offSeen = confirmed;
      // Every masked bit must be confirmed in the same step.
      allOff = (confirmed & kSensorCheckMask) == kSensorCheckMask;
      shared->changed.notify_all();
    }
    if (allOff) break;
    stopped = shared->WaitOrStop(kPollInterval);
  }
  // A stop before everything was released fails the check.
  if (stopped) return finish(false);

  stopped = shared->WaitOrStop(kPhasePause);
  if (!stopped) {
    std::lock_guard lock(shared->mutex);
    // Cleared only after the pause, so the released set stays visible during it.
    shared->state.offSeen = 0;
    shared->changed.notify_all();
  }
  if (!stopped) stopped = shared->WaitOrStop(kPollInterval);
  if (!stopped) {
    std::lock_guard lock(shared->mutex);
    shared->state.onPhase = true;
    shared->changed.notify_all();
  }
  // This phase ends only at a stop, even once every bit has been seen.
  while (!stopped) {
    const uint32_t word = ReadSensorWord(*scanner);
    const uint32_t confirmed = filter.Step(word, TickMs());
    {
      std::lock_guard lock(shared->mutex);
      shared->state.word = word;
      // OR keeps a bit counted after its key is let go.
      shared->state.onSeen |= confirmed;
      shared->changed.notify_all();
    }
    stopped = shared->WaitOrStop(kPollInterval);
  }
  uint32_t onSeen = 0;
  {
    std::lock_guard lock(shared->mutex);
    onSeen = shared->state.onSeen;
  }
  finish((onSeen & kSensorCheckMask) == kSensorCheckMask);
}
