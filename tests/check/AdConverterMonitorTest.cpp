// The converter channel averages and the double-feed adjustment switch.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "check/CAdConverterMonitor.h"
#include "support/VirtualScannerFixture.h"

using testsupport::VirtualScannerFixture;

namespace {

using Reading = std::array<uint8_t, CAdConverterMonitor::kChannels>;

// Builds a reading with every channel set to the same value, so one expected mean fits all
// channels.
Reading Uniform(uint8_t value) {
  Reading reading;
  reading.fill(value);
  return reading;
}

// Means round half up: counts 2 and readings 1, 2 give (3 + 1) / 2 = 2. Thirty readings of 0xFF
// sum to 7650, far above a byte, yet the mean must stay 0xFF.
TEST(AdConverterAverages, RoundedMeanOverTheKeptReadings) {
  struct Case {
    const char* name;
    int count;
    std::vector<uint8_t> readings;  // every channel reads the same
    uint8_t mean;
  };
  const std::vector<Case> cases = {
      {"count 1 shows the last reading", 1, {10, 20, 30}, 30},
      {"half rounds up", 2, {1, 2}, 2},
      {"below half rounds down", 3, {1, 1, 2}, 1},
      {"only the last count readings", 2, {200, 10, 11}, 11},
      {"fewer readings than the count", 5, {100, 101}, 101},
      {"no overflow at the top", 30, std::vector<uint8_t>(30, 0xFF), 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAdConverterMonitor monitor(c.count);
    for (uint8_t value : c.readings) monitor.AddReading(Uniform(value));
    auto means = monitor.GetMeans();
    ASSERT_TRUE(means);
    EXPECT_EQ((*means)[0], c.mean);
    // Only the first and last of the 16 channels are checked.
    EXPECT_EQ((*means)[15], c.mean);
  }
}

TEST(AdConverterAverages, ChannelsAreAveragedSeparately) {
  CAdConverterMonitor monitor(2);
  Reading first{};
  Reading second{};
  for (uint8_t n = 0; n < 16; ++n) {
    first[n] = n;
    second[n] = static_cast<uint8_t>(n * 3);
  }
  monitor.AddReading(first);
  monitor.AddReading(second);
  auto means = monitor.GetMeans();
  ASSERT_TRUE(means);
  // Each channel keeps its own mean: channel 5 reads 5 and 15, giving (5 + 15 + 1) / 2 = 10.
  for (uint8_t n = 0; n < 16; ++n) EXPECT_EQ((*means)[n], (n + 3 * n + 1) / 2) << "channel " << int(n);
}

TEST(AdConverterAverages, NothingBeforeTheFirstReading) {
  CAdConverterMonitor monitor(4);
  // An empty optional before any reading, not a row of zeros.
  EXPECT_FALSE(monitor.GetMeans());
}

TEST(AdConverterAverages, LoweringTheCountDropsTheOldestAtTheNextReading) {
  CAdConverterMonitor monitor(10);
  for (uint8_t value = 0; value < 10; ++value) monitor.AddReading(Uniform(value));
  // SetCount trims nothing at once; the ten readings stay until the next AddReading keeps only the
  // newest two.
  monitor.SetCount(2);
  EXPECT_EQ(monitor.ReadingCount(), 10u);
  monitor.AddReading(Uniform(10));
  EXPECT_EQ(monitor.ReadingCount(), 2u);
  EXPECT_EQ((*monitor.GetMeans())[7], 10);  // (9 + 10 + 1) / 2
}

TEST(AdConverterAverages, ChannelText) {
  // Two upper-case hex digits and a trailing h, zero-padded.
  EXPECT_EQ(CAdConverterMonitor::ChannelText(0x0A), "0Ah");
  EXPECT_EQ(CAdConverterMonitor::ChannelText(0xFF), "FFh");
  EXPECT_EQ(CAdConverterMonitor::ChannelText(0), "00h");
}

TEST(AdConverterAverages, CountLimits) {
  // Valid counts run from 1 to 30 inclusive.
  EXPECT_FALSE(CAdConverterMonitor::IsValidCount(0));
  EXPECT_TRUE(CAdConverterMonitor::IsValidCount(1));
  EXPECT_TRUE(CAdConverterMonitor::IsValidCount(30));
  EXPECT_FALSE(CAdConverterMonitor::IsValidCount(31));
}

class AdConverterDevice : public VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }

  // Fixes channel n on the device at base plus n, so each channel's expected value is known.
  void FixChannels(uint8_t base) {
    nlohmann::json adc = nlohmann::json::object();
    for (int n = 0; n < 16; ++n) adc[std::to_string(n)] = base + n;
    Control({{"op", "sensor"}, {"adc", adc}});
  }

  void FailNext(int subcode) {
    Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0xFF}, {"subcode", subcode}, {"key", 5}, {"asc", 0x26}});
  }
};

TEST_F(AdConverterDevice, PollShowsTheDevicesChannels) {
  FixChannels(0x30);
  CAdConverterMonitor monitor(1);
  ASSERT_TRUE(monitor.Poll(*scanner_));
  const std::string deviceHex = State().at("paper").at("adc");
  auto means = monitor.GetMeans();
  ASSERT_TRUE(means);
  std::string shown;
  // Dropping the h from each channel's text rebuilds the device's own hex string, two digits per
  // channel in channel order.
  for (uint8_t mean : *means) shown += CAdConverterMonitor::ChannelText(mean).substr(0, 2);
  EXPECT_EQ(shown, deviceHex);
  EXPECT_EQ((*means)[0], 0x30);
  EXPECT_EQ((*means)[15], 0x3F);

  FixChannels(0x50);
  ASSERT_TRUE(monitor.Poll(*scanner_));
  EXPECT_EQ((*monitor.GetMeans())[0], 0x50);
}

TEST_F(AdConverterDevice, AFailedPollChangesNothing) {
  FixChannels(0x10);
  CAdConverterMonitor monitor(3);
  ASSERT_TRUE(monitor.Poll(*scanner_));
  FailNext(0x55);
  EXPECT_FALSE(monitor.Poll(*scanner_));
  // The failed poll adds no reading; the one from the good poll remains.
  EXPECT_EQ(monitor.ReadingCount(), 1u);
}

TEST_F(AdConverterDevice, DoubleFeedAdjustSwitch) {
  CAdConverterMonitor monitor;
  // The toggle returns whether the device accepted it, and the monitor's flag follows only on
  // success.
  ASSERT_TRUE(monitor.ToggleDfdAdjust(*scanner_));
  EXPECT_TRUE(monitor.IsDfdAdjustOn());
  EXPECT_TRUE(State()["device"]["dfdAdjustMode"].get<bool>());

  // A refused switch leaves both sides as they were.
  FailNext(0xC9);
  EXPECT_FALSE(monitor.ToggleDfdAdjust(*scanner_));
  EXPECT_TRUE(monitor.IsDfdAdjustOn());
  EXPECT_TRUE(State()["device"]["dfdAdjustMode"].get<bool>());

  monitor.SwitchDfdAdjustOff(*scanner_);
  EXPECT_FALSE(monitor.IsDfdAdjustOn());
  EXPECT_FALSE(State()["device"]["dfdAdjustMode"].get<bool>());
  // Off already: nothing is sent.
  TakeHistory();
  monitor.SwitchDfdAdjustOff(*scanner_);
  EXPECT_TRUE(TakeHistory().empty());
}

}  // namespace
