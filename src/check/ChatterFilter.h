#pragma once
#include <array>
#include <cstdint>
#include <mutex>

// Debounces the 32 bits of the sensor word: a bit counts as stable once it has been in the
// wanted state for longer than the required time and more often than the required count.
// The count is compared before it grows, so with a count of 3 the earliest confirmation is
// the fifth consecutive sighting.
class ChatterFilter {
public:
  static constexpr int kChannels = 32;

  ChatterFilter(uint32_t requiredMs, uint32_t requiredCount);

  // mask: the bits that are in the wanted state now; tickMs: the current tick count (never
  // 0 for a real sighting, 0 marks an empty channel). Returns the bits confirmed stable.
  uint32_t Step(uint32_t mask, uint64_t tickMs);
  // Every channel back to "not seen".
  void Reset();

private:
  std::mutex mutex_;
  uint32_t requiredMs_;
  uint32_t requiredCount_;
  std::array<uint64_t, kChannels> firstSeen_{};
  std::array<uint32_t, kChannels> count_{};
};
