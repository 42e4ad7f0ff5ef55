#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class CScanner;

// The sensor and key check behind the "Sensor Check" dialog and the factory's first step.
// On its own thread it reads the sensor word every 10 ms: first it waits until every checked
// sensor and key has been seen released (stably, through the chatter filter), then, after a
// pause, it collects every one that is seen actuated until it is stopped. The check has
// passed when, at the stop, all of them were seen actuated.
class CSensorCheckWorker {
public:
  static constexpr auto kPollInterval = std::chrono::milliseconds(10);
  static constexpr auto kPhasePause = std::chrono::milliseconds(500);
  static constexpr auto kStopWait = std::chrono::milliseconds(5000);

  // What the dialog draws; taken without stopping the worker.
  struct Snapshot {
    uint32_t word = 0;
    uint32_t offSeen = 0;
    uint32_t onSeen = 0;
    bool onPhase = false;
    bool finished = false;
    bool passed = false;
  };

  explicit CSensorCheckWorker(CScanner& scanner);
  ~CSensorCheckWorker();
  CSensorCheckWorker(const CSensorCheckWorker&) = delete;
  CSensorCheckWorker& operator=(const CSensorCheckWorker&) = delete;

  // Reads the filter's requirements ("MonitoringTime", "ChataCount" of the profile section
  // "Sensor Check") and starts the thread. Once per object.
  void Start();
  // Sets the stop flag and waits for the thread at most that long; false when it did not
  // end in time (it is then left to end on its own and touches nothing of this object).
  bool Stop(std::chrono::milliseconds wait = kStopWait);

  Snapshot Get() const;
  // Waits until the state satisfies the condition (checked at every change); false when the
  // time ran out first.
  bool WaitFor(const std::function<bool(const Snapshot&)>& condition, std::chrono::milliseconds timeout) const;
  bool Passed() const { return Get().passed; }
  uint32_t RequiredTimeMs() const { return requiredMs_; }
  uint32_t RequiredCount() const { return requiredCount_; }

private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared, CScanner* scanner, uint32_t requiredMs,
                  uint32_t requiredCount);

  CScanner& scanner_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  uint32_t requiredMs_ = 10;
  uint32_t requiredCount_ = 3;
};
