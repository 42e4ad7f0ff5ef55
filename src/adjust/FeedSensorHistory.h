#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

// The feed sensor dialog's readings: whole sensor-value replies appended in order, the
// oldest dropped once more than "Chata" replies are kept. Byte 2 of a reply is the feed
// sensor's level.
class FeedSensorHistory {
public:
  static constexpr int kMinChata = 1;
  static constexpr int kMaxChata = 16;
  static constexpr int kDefaultChata = 10;
  static constexpr size_t kReadingSize = 16;
  static constexpr size_t kLevelByte = 2;

  // A stored value outside 1 … 16 becomes 10.
  static int ValidChata(int32_t stored);

  explicit FeedSensorHistory(int chata = kDefaultChata);

  // Takes a valid Chata (see ValidChata) and drops what no longer fits.
  void SetChata(int chata);
  int GetChata() const { return chata_; }

  // Keeps one reply; a reply of another size is padded or cut to a reading's size, so the
  // history stays aligned to whole readings.
  void Append(std::span<const uint8_t> reading);
  size_t ReadingCount() const { return bytes_.size() / kReadingSize; }
  // The level of the newest reading; nullopt before the first.
  std::optional<uint8_t> NewestLevel() const;
  // The levels of the kept readings, oldest first.
  std::vector<uint8_t> Levels() const;

private:
  void Trim();

  int chata_;
  std::deque<uint8_t> bytes_;
};
