/*
 * A signalled flag guarded by one mutex. Set wakes every waiter, while Reset only clears the flag
 * and wakes no one.
 */
#include "firmware/CManualResetEvent.h"

void CManualResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  // Waiters are woken after the lock is released, so they can take the mutex at once.
  changed_.notify_all();
}

void CManualResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool CManualResetEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

void CManualResetEvent::Wait() const {
  std::unique_lock lock(mutex_);
  // The predicate makes the wait return at once when the event is already set and ignore spurious
  // wakeups.
  changed_.wait(lock, [this] { return set_; });
}

bool CManualResetEvent::WaitFor(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return set_; });
}
