#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

// An event that stays signalled until it is reset; any number of threads may wait for it.
class CManualResetEvent {
public:
  void Set();
  void Reset();
  bool IsSet() const;
  void Wait() const;
  // False when the time ran out before the event was set.
  bool WaitFor(std::chrono::milliseconds timeout) const;

private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool set_ = false;
};
