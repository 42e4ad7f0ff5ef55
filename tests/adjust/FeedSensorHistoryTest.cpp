/*
 * Checks that a stored Chata outside 1..16 reads as 10, and that FeedSensorHistory keeps only the
 * newest Chata readings. Each reading is 16 bytes with its level at byte 2.
 */
#include <gtest/gtest.h>

#include "adjust/FeedSensorHistory.h"

namespace {

std::vector<uint8_t> Reading(uint8_t level) {
  // The 0xEE filler keeps every byte but the level from being mistaken for it.
  std::vector<uint8_t> r(16, 0xEE);
  r[2] = level;
  return r;
}

TEST(FeedSensorHistoryTest, StoredChataOutsideItsRangeBecomesTen) {
  struct Case {
    int32_t stored, chata;
  };
  for (Case c : {Case{1, 1}, Case{16, 16}, Case{7, 7}, Case{0, 10}, Case{17, 10}, Case{-1, 10}}) {
    EXPECT_EQ(FeedSensorHistory::ValidChata(c.stored), c.chata) << c.stored;
  }
}

TEST(FeedSensorHistoryTest, KeepsTheNewestChataReadingsWhole) {
  FeedSensorHistory history(3);
  EXPECT_FALSE(history.NewestLevel());
  // Five readings into a history of three leave levels 3, 4 and 5.
  for (uint8_t level = 1; level <= 5; ++level) history.Append(Reading(level));
  EXPECT_EQ(history.ReadingCount(), 3u);
  EXPECT_EQ(history.Levels(), (std::vector<uint8_t>{3, 4, 5}));
  EXPECT_EQ(history.NewestLevel(), 5);

  // A smaller Chata drops the oldest; a larger one keeps what there is.
  history.SetChata(2);
  EXPECT_EQ(history.Levels(), (std::vector<uint8_t>{4, 5}));
  history.SetChata(16);
  history.Append(Reading(6));
  EXPECT_EQ(history.Levels(), (std::vector<uint8_t>{4, 5, 6}));

  // A short reply keeps the history aligned to whole readings.
  history.Append(std::vector<uint8_t>{9, 9});
  EXPECT_EQ(history.Levels(), (std::vector<uint8_t>{4, 5, 6, 0}));
  history.Append(Reading(7));
  EXPECT_EQ(history.NewestLevel(), 7);
}

}  // namespace
