/*
 * Keeps per-bit debounce state: firstSeen_ is the tick that started the current run and count_ the
 * sightings in it. Any step without the bit clears both, so a single miss restarts the run.
 */
#include "check/ChatterFilter.h"

ChatterFilter::ChatterFilter(uint32_t requiredMs, uint32_t requiredCount)
    : requiredMs_(requiredMs), requiredCount_(requiredCount) {}

uint32_t ChatterFilter::Step(uint32_t mask, uint64_t tickMs) {
  std::lock_guard lock(mutex_);
  uint32_t confirmed = 0;
  for (int bit = 0; bit < kChannels; ++bit) {
    if (mask & (1u << bit)) {
      if (firstSeen_[bit] == 0) {
        firstSeen_[bit] = tickMs;
      } else if (tickMs - firstSeen_[bit] > requiredMs_ && count_[bit] > requiredCount_) {
        confirmed |= 1u << bit;
      }
      ++count_[bit];
    } else {
      firstSeen_[bit] = 0;
      count_[bit] = 0;
    }
  }
  return confirmed;
}

void ChatterFilter::Reset() {
  std::lock_guard lock(mutex_);
  firstSeen_.fill(0);
  count_.fill(0);
}
