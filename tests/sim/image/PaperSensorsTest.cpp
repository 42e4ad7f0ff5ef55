// The paper-path sensors as physics: the ultrasonic double-feed sensor answers the emitter
// setting and the paper, the double-feed value of a fed sheet follows the stored target,
// the registration sensors see the sheets that cover them, the sensor word follows the
// sheet through the path, and the truth's broken parts show.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "ScanBench.h"

namespace {

using simtest::Be16;
using simtest::Be32;
using simtest::Client;
using simtest::ScanBench;

constexpr uint32_t kFeed = 1u << 25, kRegistration = 1u << 8, kExit = 1u << 28;

std::vector<uint8_t> Analog(ScanBench& bench) { return bench.client.In(Client::Vendor(0x29, 0, 128), 128).data; }
std::vector<uint8_t> Adc(ScanBench& bench) { return bench.client.In(Client::Vendor(0x55, 0, 16), 16).data; }
uint32_t SensorWord(ScanBench& bench) { return Be32(bench.client.In(Client::Vendor(0x52, 0, 4), 4).data, 0); }
void SetLight(ScanBench& bench, uint8_t setting) {
  ASSERT_TRUE(bench.client.Out(Client::Vendor(0x80, 0x51, 1), {setting}).good);
}
void HoldSheet(ScanBench& bench) {
  ASSERT_TRUE(bench.Control({{"op", "paper"}, {"load", 1}}));
  ASSERT_TRUE(bench.client.None({0x31, 5, 0, 0, 0, 0}).good);
}

// Mean of a byte over several readings, so that noise does not decide a test.
// Peak to peak of the ultrasonic receiver's last burst.
int WaveSwing(ScanBench& bench) {
  const auto wave = bench.client.In(Client::Vendor(0x80, 0xFF, 1024), 1024).data;
  const auto [lo, hi] = std::minmax_element(wave.begin(), wave.end());
  return *hi - *lo;
}

double MeanOf(ScanBench& bench, size_t byte, bool adc = false) {
  double sum = 0;
  for (int i = 0; i < 16; ++i) sum += (adc ? Adc(bench) : Analog(bench))[byte];
  return sum / 16;
}

TEST(PaperSensors, UltrasonicLevelFollowsEmitterAndPaper) {
  ScanBench bench;
  const double empty = MeanOf(bench, 7);
  EXPECT_NEAR(empty, 121, 3);
  const int swingEmpty = WaveSwing(bench);
  EXPECT_NEAR(MeanOf(bench, 3, true), 96, 3) << "converter channel 3 carries the average level";
  EXPECT_NE(Analog(bench)[11] & 0x08, 0) << "within the accepted band";
  SetLight(bench, 20);
  EXPECT_NEAR(MeanOf(bench, 7) - empty, 20, 3);
  SetLight(bench, 0);
  HoldSheet(bench);
  EXPECT_NEAR(MeanOf(bench, 7), 121 * 0.55, 3);
  EXPECT_NEAR(WaveSwing(bench), swingEmpty * 0.55, swingEmpty * 0.1) << "the burst through a sheet";
  EXPECT_NE(Analog(bench)[11] & 0x04, 0) << "paper detected";
  EXPECT_EQ(Analog(bench)[11] & 0x80, 0);
  // Two sheets at once let little through and raise the double-feed flag.
  ASSERT_TRUE(bench.client.None({0x31, 4, 0, 0, 0, 0}).good);
  ASSERT_TRUE(bench.Control({{"op", "paper"}, {"doubleFeed", true}}));
  HoldSheet(bench);
  EXPECT_NEAR(MeanOf(bench, 7), 121 * 0.12, 3);
  EXPECT_NE(Analog(bench)[11] & 0x80, 0);
  // The noise level is the sensor's, with a little jitter from reading to reading.
  const double noise = MeanOf(bench, 8);
  EXPECT_NEAR(noise, 6, 1.5);
}

TEST(PaperSensors, DoubleFeedValueOfAFedSheetFollowsTheStoredTarget) {
  ScanBench bench;
  simtest::WindowSetup w;
  w.widthUnits = 1200;
  w.lengthUnits = 40;
  bench.SetWindow(w);
  auto feedOne = [&](bool twoSheets) {
    EXPECT_TRUE(bench.Control({{"op", "paper"}, {"load", 2}, {"doubleFeed", twoSheets}}));
    EXPECT_TRUE(bench.Scan({0, 1}).good);
    bench.ReadPage();
    return Be16(bench.client.In(Client::Typed(0x28, 0x99, 0, 16), 16).data, 7);
  };
  EXPECT_NEAR(feedOne(false), 107, 4) << "one sheet at the default target";
  std::vector<uint8_t> block(64, 0);
  block[7] = 110;  // target 110
  ASSERT_TRUE(bench.client.Out(Client::Vendor(0x21, 0, 64), block).good);
  EXPECT_NEAR(feedOne(false), 107.0 * 96 / 110, 4);
  EXPECT_LT(feedOne(true), 40) << "two sheets";
}

TEST(PaperSensors, RegistrationSensorsSeeTheSheetsThatCoverThem) {
  ScanBench bench;
  auto values = [&] {
    auto block = Analog(bench);
    return std::array<int, 4>{block[41], block[42], block[43], block[40] & 0x0E};  // middle, left, right, flags
  };
  const auto empty = values();
  for (int i = 0; i < 3; ++i) EXPECT_LT(empty[i], 0x60) << i;
  EXPECT_EQ(empty[3], 0);
  HoldSheet(bench);
  const auto covered = values();
  for (int i = 0; i < 3; ++i) EXPECT_GT(covered[i], 0x60) << i;
  EXPECT_EQ(covered[3], 0x0E);
  ASSERT_TRUE(bench.client.None({0x31, 4, 0, 0, 0, 0}).good);
  // A chart against the left guide covers the left and middle sensors only.
  ASSERT_TRUE(bench.Control({{"op", "target"}, {"sheet", "registration-chart"}, {"position", 3}}));
  HoldSheet(bench);
  const auto left = values();
  EXPECT_GT(left[0], 0x60);
  EXPECT_GT(left[1], 0x60);
  EXPECT_LT(left[2], 0x60);
  EXPECT_EQ(left[3], 0x06);
}

TEST(PaperSensors, SensorWordFollowsTheSheetThroughThePath) {
  ScanBench bench;
  simtest::WindowSetup w;
  w.widthUnits = 1200;   // 300 pixels, one side: 300 bytes a line
  w.lengthUnits = 16800;
  bench.SetWindow(w);
  ASSERT_TRUE(bench.Control({{"op", "paper"}, {"load", 1}}));
  ASSERT_TRUE(bench.Scan({0}).good);
  std::vector<uint32_t> words;
  for (int reads = 0; reads < 200; ++reads) {
    auto r = bench.client.In(Client::Cdb10(0x28, 0, 0, 30000), 30000);  // 100 lines a read
    words.push_back(SensorWord(bench));
    if (!r.good) break;
  }
  ASSERT_GT(words.size(), 20u);
  EXPECT_EQ(words.front() & (kFeed | kRegistration | kExit), kFeed | kRegistration) << "the sheet just started";
  // The tail leaves the feed sensor first, then the registration sensor; the head reaches
  // the exit sensor on the way.
  size_t feedOff = 0, registrationOff = 0, exitOn = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    if (!feedOff && !(words[i] & kFeed)) feedOff = i;
    if (!registrationOff && !(words[i] & kRegistration)) registrationOff = i;
    if (!exitOn && (words[i] & kExit)) exitOn = i;
  }
  EXPECT_GT(exitOn, 0u);
  EXPECT_GT(feedOff, exitOn);
  EXPECT_GT(registrationOff, feedOff);
  // The ejected sheet runs out past the exit sensor and leaves it shortly after.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((SensorWord(bench) & kExit) && std::chrono::steady_clock::now() < deadline) {
  }
  EXPECT_EQ(SensorWord(bench) & (kFeed | kRegistration | kExit), 0u);
  // The eject is reported busy for the device's number of reads.
  EXPECT_EQ(bench.client.In(Client::Typed(0x28, 0xA1, 0, 1), 1).data.at(0), 1);
  EXPECT_EQ(bench.client.In(Client::Typed(0x28, 0xA1, 0, 1), 1).data.at(0), 1);
  EXPECT_EQ(bench.client.In(Client::Typed(0x28, 0xA1, 0, 1), 1).data.at(0), 0);
}

class BrokenScanner : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("simimage-truth-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  sim::SimConfig WithTruth(const nlohmann::json& truth) {
    const auto path = dir / "truth.json";
    std::ofstream(path) << truth.dump();
    auto config = simtest::TestConfig();
    config.truthPath = path.string();
    return config;
  }
  std::filesystem::path dir;
};

TEST_F(BrokenScanner, StuckKeyIsAlwaysHeld) {
  ScanBench bench(WithTruth({{"stuckKeys", {"stop"}}}));
  EXPECT_EQ(SensorWord(bench), 1u << 30);
}

TEST_F(BrokenScanner, DeadLedAndDisconnectedSensorStayDark) {
  // The connect check lights one side at full drive and wants every pixel bright.
  ScanBench bench(WithTruth({{"deadLeds", {"front-green"}}, {"back", {{"connected", false}}}}));
  simtest::AdjustRecord record;
  record.SetSide(0, 100, 0, 8191, 8191, 8191);
  record.SetSide(1, 100, 0, 8191, 8191, 8191);
  bench.WriteAdjust(record);
  const auto profile = bench.AdjustmentProfile(253, 300, 2, true);
  auto lowest = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  EXPECT_GT(lowest(profile[0][0]), 1200);
  EXPECT_LT(lowest(profile[0][1]), 1200) << "dead green LED";
  EXPECT_GT(lowest(profile[0][2]), 1200);
  for (int plane = 0; plane < 3; ++plane) EXPECT_LT(lowest(profile[1][plane]), 1200) << "back sensor off";
}

TEST_F(BrokenScanner, DisconnectedPaperSensorsReadZero) {
  ScanBench bench(WithTruth({{"registrationSensors", {{"connected", {true, false, true}}}},
                             {"feedSensor", {{"connected", false}}}}));
  HoldSheet(bench);
  const auto block = Analog(bench);
  EXPECT_GT(block[41], 0x60);
  EXPECT_EQ(block[42], 0) << "left sensor off";
  EXPECT_EQ(block[40] & 0x04, 0);
  EXPECT_EQ(Adc(bench)[2], 0) << "feed sensor off";
}

}  // namespace
