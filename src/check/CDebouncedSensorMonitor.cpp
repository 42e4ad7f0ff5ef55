/*
 * Per bit, Feed keeps a consecutive-read count and the time the run began, and rebuilds the
 * reported mask from scratch on each read.
 */
#include "check/CDebouncedSensorMonitor.h"

CDebouncedSensorMonitor::CDebouncedSensorMonitor(int holdMs, int count)
    : hold_(holdMs), count_(count) {}

void CDebouncedSensorMonitor::Feed(uint32_t word, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  uint32_t reported = 0;
  for (int bit = 0; bit < 32; ++bit) {
    if (((word >> bit) & 1u) == 0) {
      reads_[bit] = 0;
      continue;
    }
    if (reads_[bit] == 0) firstSeen_[bit] = now;
    ++reads_[bit];
    // Both tests are strict: with count 2, the third read in a row is the first that can qualify.
    if (now - firstSeen_[bit] > hold_ && reads_[bit] > count_) reported |= 1u << bit;
  }
  reported_ = reported;
}

uint32_t CDebouncedSensorMonitor::ReportedBits() const {
  std::lock_guard lock(mutex_);
  return reported_;
}
