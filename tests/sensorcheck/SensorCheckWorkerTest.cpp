// The sensor and key check against the virtual scanner: released first, then each one on.
#include <gtest/gtest.h>

#include <chrono>

#include "app/AppProfile.h"
#include "check/CSensorCheckWorker.h"
#include "check/SensorWord.h"
#include "support/VirtualScannerFixture.h"

using namespace std::chrono_literals;
using testsupport::VirtualScannerFixture;

namespace {

constexpr auto kLong = 20s;

class SensorCheckWorkerTest : public VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
    Control({{"op", "paper"}, {"tray", 0}});
  }

  void ForceAll(bool on) {
    nlohmann::json bits = nlohmann::json::object();
    for (const SensorBitInfo& info : CheckedSensorBits()) bits[std::to_string(info.bit)] = on;
    Control({{"op", "sensor"}, {"bits", bits}});
  }
};

TEST_F(SensorCheckWorkerTest, PassesWhenEverySensorWasSeenReleasedThenActuated) {
  CSensorCheckWorker worker(*scanner_);
  worker.Start();
  ASSERT_TRUE(worker.WaitFor([](const auto& s) { return s.onPhase; }, kLong));
  // Each key and sensor in turn, one at a time, as an operator would.
  for (const SensorBitInfo& info : CheckedSensorBits()) {
    SCOPED_TRACE(info.name);
    Control({{"op", "sensor"}, {"bits", {{std::to_string(info.bit), true}}}});
    ASSERT_TRUE(worker.WaitFor([&](const auto& s) { return (s.onSeen >> info.bit) & 1u; }, kLong));
    Control({{"op", "sensor"}, {"bits", {{std::to_string(info.bit), false}}}});
  }
  EXPECT_TRUE(worker.Stop());
  EXPECT_TRUE(worker.Passed());
}

TEST_F(SensorCheckWorkerTest, MissingOneSensorFails) {
  CSensorCheckWorker worker(*scanner_);
  worker.Start();
  ASSERT_TRUE(worker.WaitFor([](const auto& s) { return s.onPhase; }, kLong));
  ForceAll(true);
  Control({{"op", "sensor"}, {"bits", {{"26", false}}}});
  const uint32_t wanted = kSensorCheckMask & ~(1u << 26);
  ASSERT_TRUE(worker.WaitFor([&](const auto& s) { return (s.onSeen & wanted) == wanted; }, kLong));
  EXPECT_TRUE(worker.Stop());
  EXPECT_FALSE(worker.Passed());
  EXPECT_EQ(worker.Get().onSeen & kSensorCheckMask, wanted);
}

TEST_F(SensorCheckWorkerTest, AKeyHeldAtStartKeepsTheCheckWaitingAndStopThenFails) {
  Control({{"op", "key"}, {"key", "stop"}});
  CSensorCheckWorker worker(*scanner_);
  worker.Start();
  // Every other bit is confirmed released; the held key never is.
  const uint32_t others = kSensorCheckMask & ~(1u << 30);
  ASSERT_TRUE(worker.WaitFor([&](const auto& s) { return (s.offSeen & others) == others; }, kLong));
  // Well past the time every other bit needed, it is still not released and no "on" counts.
  EXPECT_FALSE(worker.WaitFor([](const auto& s) { return s.onPhase; }, 700ms));
  EXPECT_EQ(worker.Get().offSeen & (1u << 30), 0u);
  EXPECT_TRUE(worker.Stop());
  EXPECT_FALSE(worker.Passed());
  EXPECT_EQ(worker.Get().onSeen, 0u);
}

TEST_F(SensorCheckWorkerTest, FailingReadsCountAsReleased) {
  Control({{"op", "key"}, {"key", "function"}});
  Control({{"op", "fault"}, {"kind", "sense"}, {"key", 4}, {"asc", 0x44}, {"opcode", 0xFF},
           {"subcode", 0x52}, {"count", 0}});
  CSensorCheckWorker worker(*scanner_);
  worker.Start();
  // The held key is never seen: every read fails, and a failure reads as all released.
  EXPECT_TRUE(worker.WaitFor([](const auto& s) { return s.onPhase; }, kLong));
  EXPECT_TRUE(worker.Stop());
  EXPECT_FALSE(worker.Passed());
}

TEST_F(SensorCheckWorkerTest, RequirementsComeFromTheProfile) {
  TheProfileStore().WriteLong("Sensor Check", "MonitoringTime", 250);
  TheProfileStore().WriteLong("Sensor Check", "ChataCount", 7);
  CSensorCheckWorker worker(*scanner_);
  worker.Start();
  EXPECT_EQ(worker.RequiredTimeMs(), 250u);
  EXPECT_EQ(worker.RequiredCount(), 7u);
  // With a quarter second to hold, the released state is not confirmed at once.
  EXPECT_FALSE(worker.WaitFor([](const auto& s) { return s.offSeen != 0; }, 150ms));
  EXPECT_TRUE(worker.WaitFor([](const auto& s) { return s.offSeen != 0; }, kLong));
}

}  // namespace
