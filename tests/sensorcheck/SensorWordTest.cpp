// The debounce of the sensor bits and the reading of the sensor word.
#include <gtest/gtest.h>

#include <vector>

#include "check/ChatterFilter.h"
#include "check/SensorWord.h"
#include "support/VirtualScannerFixture.h"

using testsupport::VirtualScannerFixture;

namespace {

// Each case offers bit 0 once per tick and keeps the index of the first sighting that comes back
// confirmed. In the first case, time alone would confirm at index 2, because tick 21 is 20 ms
// after tick 1. Confirmation still waits for index 4, four repeats after the first sighting, which
// is more than the count of 3. In the second case the count is 0 and time decides: tick 11 is
// exactly 10 ms after tick 1 and fails, while tick 12 is 11 ms after it and confirms.
TEST(ChatterFilter, ConfirmsOnlyAfterTimeAndCount) {
  struct Case {
    const char* name;
    uint32_t requiredMs;
    uint32_t requiredCount;
    std::vector<uint64_t> ticks;  // one sighting of bit 0 at each tick
    int firstConfirmed;           // index of the sighting that confirms; -1: none does
  };
  const std::vector<Case> cases = {
      {"default count: the fifth sighting, not the fourth", 10, 3, {1, 11, 21, 31, 41, 51}, 4},
      {"stable for exactly the time is not enough", 10, 0, {1, 5, 11, 12}, 3},
      {"count reached but time not", 100, 3, {1, 2, 3, 4, 5, 6, 7}, -1},
      {"zero requirements still need a second sighting", 0, 0, {5, 6}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatterFilter filter(c.requiredMs, c.requiredCount);
    int confirmedAt = -1;
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      uint32_t confirmed = filter.Step(1u, c.ticks[i]);
      // Only the first confirming index is recorded, because later sightings may keep returning
      // the bit.
      if (confirmed && confirmedAt < 0) confirmedAt = static_cast<int>(i);
      // Only bit 0 was ever offered.
      EXPECT_EQ(confirmed & ~1u, 0u);
    }
    EXPECT_EQ(confirmedAt, c.firstConfirmed);
  }
}

// Reads are 10 ms apart and bit 5 is missing on every fourth read. So bit 5 gets at most three
// sightings in a row (i = 0, 1, 2), and the first case shows that a count of 3 needs five. Bit 9
// is present on every read and confirms on its own.
TEST(ChatterFilter, AGapStartsTheChannelAgainAndChannelsAreSeparate) {
  ChatterFilter filter(10, 3);
  uint64_t tick = 1;
  // Bit 5 flickers every fourth read; bit 9 stays.
  uint32_t everConfirmed = 0;
  for (int i = 0; i < 40; ++i, tick += 10) {
    // The mask always has bit 9, and has bit 5 except when i % 4 == 3.
    uint32_t mask = (1u << 9) | ((i % 4 == 3) ? 0u : (1u << 5));
    everConfirmed |= filter.Step(mask, tick);
  }
  EXPECT_EQ(everConfirmed, 1u << 9);

  // After Reset, bit 9 at the same tick counts as a first sighting again, so the step returns 0.
  filter.Reset();
  EXPECT_EQ(filter.Step(1u << 9, tick), 0u) << "a reset forgets every sighting";
}

// The first four bytes form the word, most significant first. Missing bytes fill the low end with
// zeros, so {0x12, 0x34} gives 0x12340000 and an empty input gives 0.
TEST(SensorWordDecode, HalvesAreBigEndianAndMissingBytesAreZero) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t word;
  };
  const std::vector<Case> cases = {
      {{0x80, 0x01, 0x00, 0x07}, 0x80010007u},
      {{0xFF, 0x00, 0x00, 0x01, 0xAA}, 0xFF000001u},  // extra bytes are not part of it
      {{0x12, 0x34}, 0x12340000u},
      {{0x12}, 0x12000000u},
      {{}, 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeSensorWord(c.bytes), c.word) << testing::PrintToString(c.bytes);
}

// kSensorCheckMask must equal the OR of the bits in CheckedSensorBits, so a bit added to one and
// not the other fails here.
TEST(SensorWordDecode, ElevenCheckedBitsMakeTheMask) {
  uint32_t mask = 0;
  for (const SensorBitInfo& info : CheckedSensorBits()) mask |= 1u << info.bit;
  EXPECT_EQ(CheckedSensorBits().size(), 11u);
  EXPECT_EQ(mask, kSensorCheckMask);
}

class SensorWordRead : public VirtualScannerFixture {
protected:
  // The tray is set to 0 so that no paper bit is set before a test starts.
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
    Control({{"op", "paper"}, {"tray", 0}});
  }
};

TEST_F(SensorWordRead, KeysCoversAndPaperShowInTheirBits) {
  EXPECT_EQ(ReadSensorWord(*scanner_) & kSensorCheckMask, 0u) << "nothing actuated";
  struct Case {
    nlohmann::json actuate;
    nlohmann::json release;
    int bit;
  };
  // Actuating an input must set exactly its own bit among the checked bits, and releasing it must
  // clear that bit. The bits are start 31, power 0, front cover 26, back cover 2 and paper 24.
  const std::vector<Case> cases = {
      {{{"op", "key"}, {"key", "start"}}, {{"op", "key"}, {"key", "start"}, {"pressed", false}}, 31},
      {{{"op", "key"}, {"key", "power"}}, {{"op", "key"}, {"key", "power"}, {"pressed", false}}, 0},
      {{{"op", "cover"}, {"open", true}}, {{"op", "cover"}, {"open", false}}, 26},
      {{{"op", "cover"}, {"open", true}, {"which", "back"}},
       {{"op", "cover"}, {"open", false}, {"which", "back"}},
       2},
      {{{"op", "paper"}, {"tray", 3}}, {{"op", "paper"}, {"tray", 0}}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actuate.dump());
    Control(c.actuate);
    EXPECT_EQ(ReadSensorWord(*scanner_) & kSensorCheckMask, 1u << c.bit);
    Control(c.release);
    EXPECT_EQ(ReadSensorWord(*scanner_) & kSensorCheckMask, 0u);
  }
}

// Start (bit 31) and power (bit 0) are held. A sense fault on the read turns the whole word into
// 0. A short read with residue 2 keeps only the two high bytes, so power is lost. The third read
// has no fault and returns both bits.
TEST_F(SensorWordRead, FailedReadIsAllReleasedAndShortReadKeepsWhatArrived) {
  Control({{"op", "key"}, {"key", "start"}});
  Control({{"op", "key"}, {"key", "power"}});
  Control({{"op", "fault"}, {"kind", "sense"}, {"key", 4}, {"asc", 0x44}, {"opcode", 0xFF}, {"subcode", 0x52}});
  EXPECT_EQ(ReadSensorWord(*scanner_), 0u);
  Control({{"op", "fault"}, {"kind", "short-read"}, {"residue", 2}, {"opcode", 0xFF}, {"subcode", 0x52}});
  EXPECT_EQ(ReadSensorWord(*scanner_), 0x80000000u) << "the low half did not arrive";
  EXPECT_EQ(ReadSensorWord(*scanner_), 0x80000001u);
}

}  // namespace
