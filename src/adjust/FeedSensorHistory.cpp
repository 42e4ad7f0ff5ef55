/*
 * Keeps a rolling history of fixed-size sensor replies in one byte deque. Whole readings are
 * trimmed from the front after each append and after each Chata change.
 */
#include "adjust/FeedSensorHistory.h"

#include <algorithm>

int FeedSensorHistory::ValidChata(int32_t stored) {
  return stored >= kMinChata && stored <= kMaxChata ? stored : kDefaultChata;
}

FeedSensorHistory::FeedSensorHistory(int chata) : chata_(ValidChata(chata)) {}

void FeedSensorHistory::SetChata(int chata) {
  chata_ = ValidChata(chata);
  Trim();
}

void FeedSensorHistory::Append(std::span<const uint8_t> reading) {
  size_t taken = std::min(reading.size(), kReadingSize);
  bytes_.insert(bytes_.end(), reading.begin(), reading.begin() + static_cast<ptrdiff_t>(taken));
  // Pads a short reply with zeros, so every reading starts at a multiple of kReadingSize.
  bytes_.insert(bytes_.end(), kReadingSize - taken, uint8_t{0});
  Trim();
}

void FeedSensorHistory::Trim() {
  // With Chata 10 the limit is 160 bytes, so the eleventh append drops the oldest 16 bytes.
  size_t limit = static_cast<size_t>(chata_) * kReadingSize;
  while (bytes_.size() > limit) bytes_.erase(bytes_.begin(), bytes_.begin() + kReadingSize);
}

std::optional<uint8_t> FeedSensorHistory::NewestLevel() const {
  if (bytes_.empty()) return std::nullopt;
  return bytes_[bytes_.size() - kReadingSize + kLevelByte];
}

std::vector<uint8_t> FeedSensorHistory::Levels() const {
  std::vector<uint8_t> levels;
  for (size_t at = kLevelByte; at < bytes_.size(); at += kReadingSize) levels.push_back(bytes_[at]);
  return levels;
}
