// m410tool shading and connect-check as a user runs them, against m410sim daemons with a
// healthy scanner and with one whose back sensor cable is off.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Programs.h"
#include "support/RunProgram.h"
#include "support/SandboxScanner.h"
#include "support/ToolSandbox.h"

namespace shadinge2e {
namespace {

using namespace testsupport;

// Each test starts its own daemon with its own physics. Tool runs with the Factory key unless it
// is given another key file.
class CliShading : public ::testing::Test {
protected:
  void StartDaemon(const nlohmann::json& truth) {
    device_ = std::make_unique<SandboxScanner>(sandbox_, truth);
    ASSERT_TRUE(device_->Ready()) << device_->Stderr();
  }

  RunResult Tool(std::vector<std::string> args, const std::string& key = "factory.key") {
    args.insert(args.begin(), {"--key-file", dir_.File(key), "--device-dir", sandbox_.DeviceDirectory()});
    return sandbox_.Tool(args);
  }

  // The sandbox holds both a Service key and a Factory key, and it must stay above dir_ and
  // device_, which use it.
  ToolSandbox sandbox_{{{"Service", "shading-test-service"}, {"Factory", "shading-test-factory"}}};
  const TestFolder& dir_ = sandbox_.Folder();
  std::unique_ptr<SandboxScanner> device_;
};

// The Service key may run connect-check. The Factory key runs the colour shading over 3 planes × 2
// sides × 2552 pixels, which is 15312 values.
TEST_F(CliShading, HealthyScannerPassesBothChecks) {
  StartDaemon({});
  const RunResult connect = Tool({"connect-check", "--json"}, "service.key");
  ASSERT_EQ(connect.exitCode, 0) << connect.err;
  const nlohmann::json levels = nlohmann::json::parse(connect.out);
  EXPECT_EQ(levels["passed"], true);
  EXPECT_GE(levels["back_level"].get<int>(), 1200);
  EXPECT_GE(levels["front_level"].get<int>(), 1200);

  const RunResult shading = Tool({"shading", "--color", "--json"});
  ASSERT_EQ(shading.exitCode, 0) << shading.err;
  const nlohmann::json result = nlohmann::json::parse(shading.out);
  EXPECT_EQ(result["passed"], true);
  EXPECT_EQ(result["pixels"], 3 * 2 * 2552);
  for (const char* plane : {"red", "green", "blue"}) {
    EXPECT_GT(result["white"][plane]["back"]["min"].get<int>(), 100) << plane;
  }

  // Plain text names the verdict; a service engineer may not run the factory step.
  const RunResult text = Tool({"shading"});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("Bit Adjustment : passed"), std::string::npos) << text.out;
  // Running shading with the Service key exits 1.
  EXPECT_EQ(Tool({"shading"}, "service.key").exitCode, 1);
}

// With the back cable off, connect-check exits 1 and reports the back level and the back message
// on stderr. Shading then fails on the back dark level.
TEST_F(CliShading, UnpluggedBackSensorFailsWithItsTexts) {
  StartDaemon({{"back", {{"connected", false}}}});
  const RunResult connect = Tool({"connect-check"}, "service.key");
  EXPECT_EQ(connect.exitCode, 1);
  EXPECT_NE(connect.err.find("BACK MIN : "), std::string::npos) << connect.err;
  EXPECT_NE(connect.err.find("Back Image sensor connect check error."), std::string::npos) << connect.err;

  const RunResult shading = Tool({"shading", "--json"});
  EXPECT_EQ(shading.exitCode, 1);
  EXPECT_NE(shading.err.find("Black Level Error - Back"), std::string::npos) << shading.err;
}

}  // namespace
}  // namespace shadinge2e
