#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

class CScanner;

// The Dcon panel's sensor reader: on its own thread it reads the sensor word every 100 ms
// and keeps the last one for the panel's timer. A failed read keeps 0 (everything released)
// until the next good one.
class CDconSensorPoller {
public:
  static constexpr auto kPollInterval = std::chrono::milliseconds(100);
  static constexpr auto kStopWait = std::chrono::milliseconds(10000);

  explicit CDconSensorPoller(CScanner& scanner);
  ~CDconSensorPoller();
  CDconSensorPoller(const CDconSensorPoller&) = delete;
  CDconSensorPoller& operator=(const CDconSensorPoller&) = delete;

  // Starts the thread once; false when it could not be created.
  bool Start();
  // Signals the stop and waits for the thread at most that long; false when it did not end
  // in time (it is then left to end on its own and touches nothing of this object).
  bool Stop(std::chrono::milliseconds wait = kStopWait);

  uint32_t Word() const;
  // How many reads have finished; lets a caller wait for a fresh reading.
  uint64_t Reads() const;

private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared, CScanner* scanner);

  CScanner& scanner_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
