// The hidden truth: read strictly from its JSON, handed to the device by the configuration,
// and reported back through the control interface and the offline inspection, including
// what a white sheet would read with the stored adjustment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ScanBench.h"
#include "model/StateInspector.h"
#include "model/TruthProfile.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The JSON sets only part of the front side, so the other front fields and the whole back side
// keep the defaults of a default-built profile, which the checks at 84 and 85 compare against. The
// stuck keys become one bit mask: the expectation at 89 ties "start" to bit 31 and "power" to bit
// 0.
TEST(TruthProfile, FieldsOverrideTheHealthyDefaults) {
  const auto truth = sim::TruthProfile::FromJson(
      {{"seed", 9},
       {"front", {{"ledEfficiency", {0.1, 0.2, 0.3}}, {"darkLevel", 20}}},
       {"registration", {{{"on", 1}}, {{"off", -2}}, {{"frontToBack", 3}}}},
       {"deadLeds", {"back-blue"}},
       {"stuckKeys", {"start", "power"}}});
  EXPECT_EQ(truth.seed, 9u);
  EXPECT_EQ(truth.sides[0].ledEfficiency[2], 0.3);
  EXPECT_EQ(truth.sides[0].darkLevel, 20);
  // Naming "back-blue" in deadLeds zeroes the back side's third LED efficiency, while its first
  // one keeps the default.
  EXPECT_EQ(truth.sides[1].ledEfficiency[2], 0.0);
  EXPECT_EQ(truth.sides[1].ledEfficiency[0], sim::TruthProfile().sides[1].ledEfficiency[0]);
  EXPECT_EQ(truth.registration[0].on, 1);
  EXPECT_EQ(truth.registration[1].off, -2);
  EXPECT_EQ(truth.registration[2].frontToBack, 3);
  EXPECT_EQ(truth.stuckKeys, (1u << 31) | 1u);
  // What it writes reads back the same.
  EXPECT_EQ(sim::TruthProfile::FromJson(truth.ToJson()).ToJson(), truth.ToJson());
}

// Each case breaks the document in one way: a misspelt key at the top or one level down, a value
// of the wrong type, a negative number, an empty registration entry, an unknown LED or key name.
// The exception text must contain the path of the offending field.
TEST(TruthProfile, MistakesAreRefusedByName) {
  struct Case {
    json document;
    const char* field;
  } cases[] = {
      {{{"frnt", json::object()}}, "frnt"},
      {{{"front", {{"darkLevl", 3}}}}, "front.darkLevl"},
      {{{"front", {{"darkLevel", "high"}}}}, "front.darkLevel"},
      {{{"noise", {{"temporal", -1}}}}, "noise.temporal"},
      {{{"registration", {json::object()}}}, "registration"},
      {{{"deadLeds", {"front-purple"}}}, "deadLeds"},
      {{{"stuckKeys", {"any"}}}, "stuckKeys"},
      {{{"seed", -4}}, "seed"},
  };
  // A document that parses adds a failure showing its dump and the loop goes on. Any exception
  // other than std::invalid_argument escapes the loop and fails the whole test.
  for (const auto& c : cases) {
    try {
      sim::TruthProfile::FromJson(c.document);
      ADD_FAILURE() << c.document.dump();
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
}

class TruthFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests out of each other's
    // directories. TearDown removes the directory with everything written into it.
    dir = fs::temp_directory_path() / ("simimage-truthfiles-" + std::to_string(::getpid()) + "-" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const auto path = dir / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is returned.
    std::ofstream(path) << text;
    return path.string();
  }
  fs::path dir;
};

TEST_F(TruthFiles, TheDeviceRunsOnItsTruthFile) {
  auto config = simtest::TestConfig();
  // The truth file reaches the scanner only through the configuration. The "truth" control
  // operation reports it back, giving the drive value as a floating-point number.
  config.truthPath = Write("truth.json", R"({"seed": 5, "doubleFeed": {"drive": 131}})");
  sim::VirtualScanner scanner(config);
  const auto reply = scanner.Control({{"op", "truth"}});
  ASSERT_TRUE(reply["ok"].get<bool>());
  EXPECT_EQ(reply["truth"]["seed"], 5);
  EXPECT_EQ(reply["truth"]["doubleFeed"]["drive"], 131.0);

  // A field value that the profile refuses raises std::invalid_argument. A truth file that does
  // not exist raises std::runtime_error instead, so the two failures can be told apart.
  config.truthPath = Write("broken.json", R"({"front": {"saturation": 0}})");
  EXPECT_THROW(sim::VirtualScanner{config}, std::invalid_argument);
  config.truthPath = (dir / "missing.json").string();
  EXPECT_THROW(sim::VirtualScanner{config}, std::runtime_error);
}

TEST_F(TruthFiles, InspectionReportsTheWhiteSheetWithTheStoredAdjustment) {
  const std::string state = (dir / "state.json").string();
  {
    auto config = simtest::TestConfig();
    config.statePath = state;
    simtest::ScanBench bench(config);
    simtest::AdjustRecord record;
    // Both sides get the same settings, and the inspection echoes 2000 as the second LED setting.
    record.SetSide(0, 60, 20, 2000, 2000, 2000);
    record.SetSide(1, 60, 20, 2000, 2000, 2000);
    bench.WriteAdjust(record);
  }
  const auto healthy = sim::InspectStateFile(state)["whiteScan"];
  EXPECT_EQ(healthy["front"]["settings"]["led"][1], 2000);
  EXPECT_GT(healthy["front"]["red"]["min"].get<int>(), 1000);
  EXPECT_LT(healthy["front"]["dark"]["max"].get<int>(), 200);
  EXPECT_GT(healthy["back"]["gray"]["max"].get<int>(), healthy["back"]["green"]["max"].get<int>())
      << "gray lights all three LEDs";

  // The dead front red LED comes only from the truth file handed to the inspection; the stored
  // state itself is unchanged. Front red then reads no more than the dark frame, while back red
  // matches the healthy report.
  const std::string truth = Write("dead.json", R"({"deadLeds": ["front-red"]})");
  const auto broken = sim::InspectStateFile(state, truth)["whiteScan"];
  EXPECT_EQ(broken["front"]["red"]["max"], broken["front"]["dark"]["max"]) << "nothing but dark";
  EXPECT_EQ(broken["back"]["red"], healthy["back"]["red"]);
}

}  // namespace

namespace {

TEST(TruthProfile, AsShippedTheDeviceReadsAWhiteSheetWithoutClipping) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  const auto report = scanner.Control({{"op", "white-report"}})["report"];
  for (const char* side : {"front", "back"}) {
    SCOPED_TRACE(side);
    const int dark = report[side]["dark"]["mean"];
    EXPECT_GE(dark, 5);
    EXPECT_LE(dark, 40);
    // The expected rise of gray above dark is 3000 × 0.86 / 0.88 ≈ 2932, so with the tolerance of
    // 150 it must lie between about 2782 and 3082.
    EXPECT_NEAR(report[side]["gray"]["max"].get<int>() - dark, 3000 * 0.86 / 0.88, 150);
    EXPECT_EQ(report[side]["gray"]["saturated"], 0);
    EXPECT_GT(report[side]["gray"]["min"].get<int>(), 2200) << "the ends get less light, not much less";
  }
}

}  // namespace
