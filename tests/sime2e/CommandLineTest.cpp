// The m410sim command line: usage errors, and the control subcommands.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sime2e/SimDaemonFixture.h"

namespace sime2e {
namespace {

using nlohmann::json;
using CommandLineTest = SimDaemonFixture;

// Each argument list below is a usage error: a missing or unknown subcommand, an option that
// cannot be combined, an unknown model or version, a seed that is not a number, a ctl request that
// is missing, not JSON or not an object. Every one of them must exit with code 2.
TEST_F(CommandLineTest, BadUsageExitsWithTwo) {
  const std::string socket = dir_.File("dev.sock");
  const std::vector<std::vector<std::string>> cases{
      {},
      {"frobnicate"},
      {"serve"},
      {"serve", "--socket", socket, "--device-dir", dir_.Path()},
      {"serve", "--socket", socket, "--model", "KX-M999"},
      {"serve", "--socket", socket, "--sensor-version", "4"},
      {"serve", "--socket", socket, "--firmware-version", "1.0"},
      {"serve", "--socket", socket, "--seed", "many"},
      {"inspect"},
      {"ctl", "--socket", socket},
      {"ctl", "--socket", socket, "{not json"},
      {"ctl", "--socket", socket, "[1,2]"},
      {"state"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    RunResult r = RunSim(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // No socket file may be left behind, so a refused serve never got as far as creating its
    // socket.
    EXPECT_FALSE(PathExists(socket));
  }
}

TEST_F(CommandLineTest, ClientWithoutDaemonFails) {
  RunResult r = RunSim({"state", "--socket", dir_.File("nobody.sock")});
  // Exit code 1 marks a failure at run time, as opposed to 2 for bad usage. The error text has to
  // say that no daemon answered.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no daemon"), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, RawRequestsReachTheDeviceAndErrorsSetTheExitCode) {
  auto daemon = Start();
  RunResult state = RunSim({"ctl", "--socket", Socket(), R"({"op":"state"})"});
  EXPECT_EQ(state.exitCode, 0) << state.err;
  // Parsing without exceptions yields a discarded value for output that is not JSON, and the
  // object check reports that along with the raw output.
  json reply = json::parse(state.out, nullptr, false);
  ASSERT_TRUE(reply.is_object()) << state.out;
  EXPECT_EQ(reply.value("ok", false), true);

  // An operation the device does not know still gets a reply, but ctl turns the error into exit
  // code 1 and a message on stderr.
  RunResult unknown = RunSim({"ctl", "--socket", Socket(), R"({"op":"no-such-op"})"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_FALSE(unknown.err.empty());
}

TEST_F(CommandLineTest, StatePrintsTheDeviceState) {
  auto daemon = Start();
  RunResult state = RunSim({"state", "--socket", Socket()});
  ASSERT_EQ(state.exitCode, 0) << state.err;
  json shown = json::parse(state.out, nullptr, false);
  ASSERT_TRUE(shown.is_object()) << state.out;
  // The state subcommand unwraps the reply: it prints the state object itself, with no "ok" field.
  EXPECT_FALSE(shown.contains("ok"));  // the state itself, not the envelope
}

}  // namespace
}  // namespace sime2e
