// m410tool adc against the built-in virtual scanner.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/ToolSandbox.h"

namespace {

using namespace testsupport;

class AdcCommandTest : public ::testing::Test {
protected:
  RunResult Adc(std::vector<std::string> more, const std::string& level = "Factory") {
    // The key file of the chosen level goes before the adc subcommand; Factory is the default
    // because the Service level is refused below.
    std::vector<std::string> args{"--simulate", "--key-file", sandbox_.KeyFile(level), "adc"};
    args.insert(args.end(), more.begin(), more.end());
    return sandbox_.Tool(args);
  }

  ToolSandbox sandbox_{{{"Service", "adc-test-service"}, {"Factory", "adc-test-factory"}}};
};

TEST_F(AdcCommandTest, SixteenChannelsAsAverages) {
  RunResult text = Adc({"--samples", "3"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("Channel0 : "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Channel15 : "), std::string::npos) << text.out;

  RunResult json = Adc({"--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const nlohmann::json reply = nlohmann::json::parse(json.out);
  // Without --samples the count is 1; each of the 16 channels is a byte value.
  EXPECT_EQ(reply["samples"], 1);
  ASSERT_EQ(reply["channels"].size(), 16u);
  for (const auto& channel : reply["channels"]) {
    EXPECT_GE(channel.get<int>(), 0);
    EXPECT_LE(channel.get<int>(), 255);
  }
}

TEST_F(AdcCommandTest, RefusalsAndBadCounts) {
  // Counts outside 1 to 30, or not a number, are usage errors with exit code 2.
  for (const char* samples : {"0", "31", "x"}) {
    RunResult result = Adc({"--samples", samples});
    EXPECT_EQ(result.exitCode, 2) << samples;
  }
  RunResult service = Adc({}, "Service");
  EXPECT_EQ(service.exitCode, 1);
  // A Service key is refused with exit code 1, names the level needed and prints nothing on
  // stdout.
  EXPECT_NE(service.err.find("user level 5"), std::string::npos) << service.err;
  EXPECT_EQ(service.out, "");
}

}  // namespace
