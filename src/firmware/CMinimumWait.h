#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A short wait thread: started, it sleeps for the given time and then raises its flag.
// Whoever must not go on earlier waits for the flag. Destroying it stops the sleep.
class CMinimumWait {
public:
  CMinimumWait() = default;
  ~CMinimumWait();
  CMinimumWait(const CMinimumWait&) = delete;
  CMinimumWait& operator=(const CMinimumWait&) = delete;

  // Clears the flag and starts the thread (a running one is stopped first).
  void Start(std::chrono::milliseconds duration);
  bool IsElapsed() const;
  // Blocks until the flag is raised; returns at once when no wait was started.
  void Wait() const;

private:
  void Stop();

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool elapsed_ = true;
  bool stopping_ = false;
  std::thread thread_;
};
