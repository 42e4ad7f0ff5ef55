// m410tool sensors and analog-check as a field engineer runs them, against an m410sim daemon
// whose keys, cover and analog readings are set through its own command line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Programs.h"
#include "support/RunProgram.h"
#include "support/SandboxScanner.h"
#include "support/ToolSandbox.h"

namespace sensore2e {
namespace {

using namespace testsupport;

// This is the word stored as the Service key in the sandbox key file.
constexpr const char* kServiceWord = "sensor-test-service";

// Each test gets a sandbox with only a Service key and a running simulator daemon. SetUp removes
// the paper so that the paper bit never shows in the sensor words.
class CliSensors : public ::testing::Test {
protected:
  void SetUp() override {
    device_ = std::make_unique<SandboxScanner>(sandbox_);
    // A failed ASSERT in SetUp skips the test body, and the daemon's stderr is shown as the
    // reason.
    ASSERT_TRUE(device_->Ready()) << device_->Stderr();
    Sim("paper", {"--remove"});
  }

  void Sim(const std::string& command, std::vector<std::string> args) { device_->Sim(command, std::move(args)); }

  // The key file and the device folder are put in front of every argument list, so each run acts
  // as the Service engineer against this daemon.
  RunResult Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {"--key-file", sandbox_.KeyFile("Service"), "--device-dir", sandbox_.DeviceDirectory()});
    return sandbox_.Tool(args);
  }

  // Members are built in declaration order, so sandbox_ must stay above dir_ and device_, which
  // both use it.
  ToolSandbox sandbox_{{{"Service", kServiceWord}}};
  const TestFolder& dir_ = sandbox_.Folder();
  std::unique_ptr<SandboxScanner> device_;
};

// The stop key and the open cover give the word 0x44000000, which is bit 30 plus bit 26. The text
// form pads each name to one column and prints analog values in hex, so 200 shows as C8.
TEST_F(CliSensors, SensorsShowKeysCoverAndAnalogReadings) {
  Sim("key", {"stop"});
  Sim("cover", {"open"});
  Sim("ctl", {R"({"op":"sensor","analog":{"ussNoise":17,"registValueMid":200}})"});
  const RunResult run = Tool({"sensors", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json result = nlohmann::json::parse(run.out);
  EXPECT_EQ(result["word"], "44000000");
  EXPECT_EQ(result["sensors"]["stop-key"], true);
  EXPECT_EQ(result["sensors"]["cover-open"], true);
  EXPECT_EQ(result["sensors"]["start-key"], false);
  EXPECT_EQ(result["analog"]["ussNoise"], 17);
  EXPECT_EQ(result["analog"]["registValueMid"], 200);

  const RunResult text = Tool({"sensors"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("stop-key             ON"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("registValueMid       C8"), std::string::npos) << text.out;
}

TEST_F(CliSensors, AnalogCheckExitsOneWithEveryReadingOutOfRange) {
  // The limits are appended to the existing tool.ini, so the settings already in it stay in force.
  sandbox_.Folder().Write("tool.ini", sandbox_.Folder().Read("tool.ini") +
                                          "\n[CheckAnalog]\nRegiMidAnalogMax=150\nUssNoiseMax=30\n");
  Sim("ctl", {
       R"({"op":"sensor","analog":{"ussNoise":10,"registValueMid":120,"registValueLeft":90,"registValueRight":91}})"});
  // The first readings are all inside the limits, so the check exits 0 and logs the USS value as a
  // tab-separated line.
  const RunResult good = Tool({"analog-check", "--json"});
  ASSERT_EQ(good.exitCode, 0) << good.err;
  const nlohmann::json result = nlohmann::json::parse(good.out);
  EXPECT_EQ(result["result"], "OK");
  EXPECT_EQ(result["samples"].size(), 3u);
  // The factory logs are written in the folder the tool runs in.
  EXPECT_NE(dir_.Read("AnalogUSSLog.log").find("\t10\n"), std::string::npos);

  // Both readings are now above their limits. Exit code 1 and two NG lines on stderr show that
  // each failing reading is reported, not just the first one.
  Sim("ctl", {R"({"op":"sensor","analog":{"ussNoise":31,"registValueMid":151}})"});
  const RunResult bad = Tool({"analog-check"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("Mid Regi NG : 151 (0 - 150)"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("USS NG : 31 (0 - 30)"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace sensore2e
