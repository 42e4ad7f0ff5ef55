#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CScanner;

// Reads the analog sensor block ten times a second on its own thread and keeps a copy of
// the last good one. After each new block it calls the notifier (from the polling thread;
// the monitor window posts itself its refresh message there). Failed reads are dropped
// and the last good block stays.
class CAnalogPoller {
public:
  static constexpr auto kInterval = std::chrono::milliseconds(100);
  static constexpr auto kStopWait = std::chrono::milliseconds(5000);

  using Notifier = std::function<void()>;

  explicit CAnalogPoller(CScanner& scanner);
  ~CAnalogPoller();
  CAnalogPoller(const CAnalogPoller&) = delete;
  CAnalogPoller& operator=(const CAnalogPoller&) = delete;

  // Starts polling; the notifier must stay callable until Stop has returned true (or for
  // good, should Stop give up waiting).
  void Start(Notifier notifier);
  // Reads now instead of at the end of the current wait.
  void Wake();
  // Asks the thread to end and waits at most that long; false when it did not end in time
  // (a scanner that does not answer); it then ends on its own without touching this object.
  bool Stop(std::chrono::milliseconds wait = kStopWait);

  // The last block read (empty before the first); what arrived, also when short.
  std::vector<uint8_t> LastBlock() const;
  // Reads done, failed ones included.
  int Reads() const;
  // Waits until that many reads are done; false when the time ran out first.
  bool WaitForReads(int reads, std::chrono::milliseconds timeout) const;
  // Runs the function with the shared copy under the lock, as the window's refresh does.
  void WithLastBlock(const std::function<void(const std::vector<uint8_t>&)>& use) const;

private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared, CScanner* scanner);

  CScanner& scanner_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
