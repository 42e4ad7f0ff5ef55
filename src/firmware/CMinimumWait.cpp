/*
 * Runs one timer thread per Start and raises elapsed_ when the time is up or the timer is stopped.
 * Stop wakes the thread, joins it and then clears stopping_, so the next Start begins with a clean
 * state.
 */
#include "firmware/CMinimumWait.h"

CMinimumWait::~CMinimumWait() { Stop(); }

void CMinimumWait::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  // If stopping_ stayed true, the next timer thread would see it at once and end without waiting.
  stopping_ = false;
}

void CMinimumWait::Start(std::chrono::milliseconds duration) {
  // A running timer is stopped first, so at most one timer thread exists at a time.
  Stop();
  {
    std::lock_guard lock(mutex_);
    elapsed_ = false;
  }
  thread_ = std::thread([this, duration] {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, duration, [this] { return stopping_; });
    // Also when stopped early: nobody may be left waiting for a flag that never comes.
    elapsed_ = true;
    changed_.notify_all();
  });
}

bool CMinimumWait::IsElapsed() const {
  std::lock_guard lock(mutex_);
  return elapsed_;
}

void CMinimumWait::Wait() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return elapsed_; });
}
