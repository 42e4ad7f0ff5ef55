// The paper-fed adjustments as a user runs them from the command line, against an m410sim
// daemon whose tray holds the chart the adjustment needs.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "support/Programs.h"
#include "support/RunProgram.h"
#include "support/SandboxScanner.h"
#include "support/ToolSandbox.h"

namespace paperadjuste2e {
namespace {

using namespace testsupport;

// Each test starts its own simulator daemon in a sandbox. SetUp stops the test if the daemon is
// not ready and prints its stderr.
class CliPaperAdjust : public ::testing::Test {
protected:
  void SetUp() override {
    device_ = std::make_unique<SandboxScanner>(sandbox_);
    ASSERT_TRUE(device_->Ready()) << device_->Stderr();
  }

  nlohmann::json Ctl(const nlohmann::json& request) { return device_->Ctl(request); }

  // Every command gets the named key file from the sandbox folder and this test's device
  // directory. scale-rate runs with the admin key, the others with the service key.
  RunResult Tool(std::vector<std::string> args, const std::string& key) {
    args.insert(args.begin(), {"--key-file", dir_.File(key), "--device-dir", sandbox_.DeviceDirectory()});
    return sandbox_.Tool(args);
  }

  // The sandbox is set up with two access words, one for the Service level and one for the Admin
  // level.
  ToolSandbox sandbox_{{{"Service", "paper-test-service"}, {"Admin", "paper-test-admin"}}};
  // This is a reference into sandbox_, so it must stay declared after sandbox_ to be initialised
  // after it.
  const TestFolder& dir_ = sandbox_.Folder();
  std::unique_ptr<SandboxScanner> device_;
};

TEST_F(CliPaperAdjust, ScaleRateWritesTheDevicesFeedScale) {
  Ctl({{"op", "target"}, {"sheet", "scale-chart"}});
  Ctl({{"op", "paper"}, {"load", 1}});
  const RunResult run = Tool({"--json", "scale-rate"}, "admin.key");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json out = nlohmann::json::parse(run.out);
  const double feedScale = 1.0 + Ctl({{"op", "truth"}}).at("truth").at("feedScaleError").get<double>();
  // Same tolerance as the unit test: 32768 * 0.0005 is about 16 rate units.
  EXPECT_NEAR(out.at("rate").get<int>(), feedScale * 32768, 32768 * 0.0005) << run.out;
  EXPECT_NE(run.err.find("Scale Rate Adjustment"), std::string::npos) << run.err;
  // Progress goes to stderr and the JSON result to stdout, so parsing run.out is not disturbed by
  // it.
  EXPECT_NE(run.err.find("Set separation-mode on"), std::string::npos) << run.err;
  // The device keeps what was written.
  Ctl({{"op", "paper"}, {"load", 1}});
  const RunResult second = Tool({"--json", "scale-rate"}, "admin.key");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(nlohmann::json::parse(second.out).at("previousRate"), out.at("rate")) << second.out;
}

TEST_F(CliPaperAdjust, DoubleFeedAndFeedSensorPrintWhatTheyWrote) {
  // Channel 2 feeds the feed-sensor adjustment and channel 3 the DFD one. With the value 110, the
  // target is again 118 * 96 / 107 = 105.
  Ctl({{"op", "sensor"}, {"adc", {{"2", 71}, {"3", 80}}}, {"dfdValue", 110}});
  Ctl({{"op", "paper"}, {"load", 2}});
  const RunResult dfd = Tool({"--json", "dfd"}, "service.key");
  ASSERT_EQ(dfd.exitCode, 0) << dfd.err;
  EXPECT_EQ(nlohmann::json::parse(dfd.out).at("target").get<int>(), 118 * 96 / 107) << dfd.out;
  const RunResult feed = Tool({"feed-sensor"}, "service.key");
  ASSERT_EQ(feed.exitCode, 0) << feed.err;
  EXPECT_NE(feed.out.find("Initial value written : 71"), std::string::npos) << feed.out;
}

TEST_F(CliPaperAdjust, AnEmptyTrayFailsWithTheScannersErrorText) {
  // A registration chart is set as the target, but no paper is loaded. The command exits with 1,
  // names the adjustment on stderr and prints nothing on stdout.
  Ctl({{"op", "target"}, {"sheet", "registration-chart"}, {"position", 3}});
  const RunResult run = Tool({"registration"}, "service.key");
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.err.find("Regist Adjustment"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace paperadjuste2e
