#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "device/CMsgBuffer.h"

class CScanner;

// The scanner's sixteen analog-to-digital converter channels, averaged over the last few
// readings, and the double-feed adjustment mode an engineer switches while watching them.
class CAdConverterMonitor {
public:
  static constexpr size_t kChannels = 16;
  static constexpr int kMinCount = 1;
  static constexpr int kMaxCount = 30;
  using Means = std::array<uint8_t, kChannels>;

  explicit CAdConverterMonitor(int count = kMinCount);

  static bool IsValidCount(long long count) { return count >= kMinCount && count <= kMaxCount; }
  // The number of readings averaged; takes effect at the next reading.
  void SetCount(int count) { count_ = count; }
  int GetCount() const { return count_; }

  // Reads the channels and adds them to the history. False (history unchanged) when the
  // command failed.
  bool Poll(CScanner& scanner);
  // Adds one reading and drops the oldest beyond the count.
  void AddReading(std::span<const uint8_t, kChannels> reading);
  size_t ReadingCount() const { return history_.GetSize() / kChannels; }
  void Clear() { history_.RemoveAll(); }
  // The rounded mean of each channel over the history; nullopt before the first reading.
  std::optional<Means> GetMeans() const;
  // How a channel's mean is shown: "3Ah".
  static std::string ChannelText(uint8_t mean);

  // Switches the double-feed adjustment mode to the other state. False, and no change, when
  // the command failed.
  bool ToggleDfdAdjust(CScanner& scanner);
  bool IsDfdAdjustOn() const { return dfdAdjust_; }
  // The mode must not stay on once nobody watches: switches it off when it is on (a failure
  // is dropped).
  void SwitchDfdAdjustOff(CScanner& scanner);

private:
  int count_;
  CMsgBuffer history_;  // kChannels bytes per reading, oldest first
  bool dfdAdjust_ = false;
};
