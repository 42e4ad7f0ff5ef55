#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>

// Debounces the 32-bit sensor word: a bit counts as set only after it has been seen set
// for longer than the hold time and in more consecutive reads than the count, so a sensor
// that flickers is never taken for an operator's action. A read with the bit clear starts
// that bit over.
class CDebouncedSensorMonitor {
public:
  using Clock = std::chrono::steady_clock;

  CDebouncedSensorMonitor(int holdMs, int count);

  void Feed(uint32_t word, Clock::time_point now = Clock::now());
  // The bits reported set at the time of the last read.
  uint32_t ReportedBits() const;
  bool IsSet(int bit) const { return (ReportedBits() >> bit) & 1u; }

private:
  std::chrono::milliseconds hold_;
  int count_;
  mutable std::mutex mutex_;
  std::array<Clock::time_point, 32> firstSeen_{};
  std::array<int, 32> reads_{};
  uint32_t reported_ = 0;
};
