// m410tool adjust against the built-in virtual scanner, as a service engineer runs it: the
// adjustment's result is what the device then reports, and it survives into the next run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"
#include "support/ToolSandbox.h"

namespace adjuste2e {
namespace {

using namespace testsupport;
using nlohmann::json;

constexpr const char* kServiceWord = "adjust-test-service";

class AdjustCli : public ::testing::Test {
protected:
  RunResult Sim(std::vector<std::string> args, const std::string& key = "service.key") {
    std::vector<std::string> all{"--simulate", "--sim-state", sandbox_.File("state.json")};
    if (!key.empty()) all.insert(all.end(), {"--key-file", sandbox_.File(key)});
    all.insert(all.end(), args.begin(), args.end());
    return sandbox_.Tool(all);
  }

  json SimJson(std::vector<std::string> args) {
    args.push_back("--json");
    const RunResult run = Sim(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? json::parse(run.out) : json::object();
  }

  ToolSandbox sandbox_{{{"Service", kServiceWord}}};
};

TEST_F(AdjustCli, LightAdjustmentSearchesEveryLedAndTheDeviceTakesThem) {
  const json light = SimJson({"adjust", "light"});
  ASSERT_FALSE(light.empty());
  EXPECT_EQ(light["adjustment"], "light");
  for (const char* side : {"front", "back"}) {
    const json& leds = light["adjusted_led"][side];
    // Green aims three times as high as red in gray; blue aims at level 1.
    EXPECT_GT(leds[1].get<int>(), 2 * leds[0].get<int>()) << side;
    EXPECT_LT(leds[2].get<int>(), leds[0].get<int>()) << side;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GT(leds[i].get<int>(), 0) << side;
      EXPECT_EQ(light["device"][side]["led"][i], leds[i]) << side << " LED " << i;
    }
  }
  EXPECT_GT(light["targets"][1][0].get<int>(), light["targets"][0][0].get<int>());

  const RunResult plain = Sim({"adjust", "light", "--resolution", "600"});
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("light adjustment (gray 600 dpi)"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("Front gain"), std::string::npos) << plain.out;
}

TEST_F(AdjustCli, AnalogAdjustmentsLeaveTheirResultInTheDevice) {
  const json anapro = SimJson({"adjust", "analog"});
  ASSERT_FALSE(anapro.empty());
  EXPECT_EQ(anapro["adjustment"], "analog");
  EXPECT_EQ(anapro["device"], anapro["result"]);
  EXPECT_LE(anapro["gain_passes"].get<int>(), 4);

  // The lamp and analog adjustment lands where the healthy device's own adjustment is
  // (gain 62/63, offset 21, LEDs about 1160/1180), and the next run finds it there.
  const json lamp = SimJson({"adjust", "analog", "--lamp"});
  ASSERT_FALSE(lamp.empty());
  EXPECT_EQ(lamp["device"], lamp["result"]);
  EXPECT_NEAR(lamp["device"]["front"]["gain"][1].get<int>(), 62, 3);
  EXPECT_NEAR(lamp["device"]["back"]["gain"][1].get<int>(), 63, 3);
  EXPECT_NEAR(lamp["device"]["front"]["led"][1].get<int>(), 1160, 60);
  const json again = SimJson({"adjust", "analog", "--lamp", "--mode", "color"});
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again["mode"], "color");
  EXPECT_EQ(again["device"], again["result"]);
}

TEST_F(AdjustCli, RefusesWithoutServiceLevelAndBadOptions) {
  const RunResult noKey = Sim({"adjust", "light"}, "");
  EXPECT_EQ(noKey.exitCode, 1) << noKey.out;
  EXPECT_NE(noKey.err.find("user level 1"), std::string::npos) << noKey.err;
  EXPECT_EQ(Sim({"adjust", "light", "--resolution", "200"}).exitCode, 2);
  EXPECT_EQ(Sim({"adjust"}).exitCode, 2);
}

}  // namespace
}  // namespace adjuste2e
