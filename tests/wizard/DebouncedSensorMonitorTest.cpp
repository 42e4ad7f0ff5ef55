// A bit counts as set only when held longer than the hold time and in more reads than the count.
#include <gtest/gtest.h>

#include <chrono>

#include "check/CDebouncedSensorMonitor.h"

using namespace std::chrono_literals;
using Clock = CDebouncedSensorMonitor::Clock;

namespace {

struct Read {
  std::chrono::milliseconds at;
  uint32_t word;
};

// Feeds the reads in order, each timed from a default-constructed start point, and returns the
// bits reported after the last one. It never resets the monitor, so a second call continues from
// the earlier reads, as the second check of BitsAreJudgedEachOnItsOwn relies on.
uint32_t FeedAll(CDebouncedSensorMonitor& monitor, std::initializer_list<Read> reads) {
  const Clock::time_point start{};
  for (const Read& read : reads) monitor.Feed(read.word, start + read.at);
  return monitor.ReportedBits();
}

}  // namespace

TEST(DebouncedSensorMonitorTest, ReportsABitOnlyPastTheHoldTimeAndTheCount) {
  struct Case {
    const char* what;
    std::initializer_list<Read> reads;
    bool set;
  };
  // Hold 500 ms, count 5.
  const Case cases[] = {
      {"six reads over 600 ms", {{0ms, 1}, {120ms, 1}, {240ms, 1}, {360ms, 1}, {480ms, 1}, {600ms, 1}}, true},
      {"held exactly the hold time", {{0ms, 1}, {100ms, 1}, {200ms, 1}, {300ms, 1}, {400ms, 1}, {500ms, 1}}, false},
      {"long enough but only five reads", {{0ms, 1}, {200ms, 1}, {400ms, 1}, {600ms, 1}, {800ms, 1}}, false},
      {"many reads but too short", {{0ms, 1}, {10ms, 1}, {20ms, 1}, {30ms, 1}, {40ms, 1}, {50ms, 1}, {60ms, 1}}, false},
      {"a clear read starts over",
       {{0ms, 1}, {120ms, 1}, {240ms, 1}, {360ms, 0}, {480ms, 1}, {600ms, 1}, {720ms, 1}, {840ms, 1}, {960ms, 1}},
       false},
  };
  for (const Case& c : cases) {
    // A fresh monitor for each case keeps reads from carrying over. Only bit 0 is compared.
    CDebouncedSensorMonitor monitor(500, 5);
    // For example, "held exactly the hold time" spans 0 to 500 ms, which is not longer than 500,
    // so bit 0 stays clear despite six reads.
    EXPECT_EQ(FeedAll(monitor, c.reads) & 1u, c.set ? 1u : 0u) << c.what;
  }
}

TEST(DebouncedSensorMonitorTest, BitsAreJudgedEachOnItsOwn) {
  CDebouncedSensorMonitor monitor(100, 2);
  // With hold 100 ms and count 2, bit 31 is set in four reads over 180 ms and is reported. Bit 0
  // is cleared by the read at 180 ms. Bit 24 shows in only two reads 60 ms apart, so it is not
  // reported.
  const uint32_t bits = FeedAll(monitor, {{0ms, 0x80000001u},
                                          {60ms, 0x80000001u},
                                          {120ms, 0x81000001u},
                                          {180ms, 0x81000000u}});
  EXPECT_EQ(bits, 0x80000000u);
  // A bit reported set drops at once when a read shows it clear.
  EXPECT_EQ(FeedAll(monitor, {{240ms, 0x00000001u}}), 0u);
}
