/*
 * Starts an m410sim serve daemon on a socket in the sandbox's device folder, with latency and
 * bytes per second both set to zero. It then runs ctl and other simulator commands against that
 * socket. Ready holds only once both the data socket and its .ctl companion accept connections.
 */
#include "support/SandboxScanner.h"

#include <gtest/gtest.h>

#include "support/Programs.h"
#include "support/TestFolder.h"

namespace testsupport {

SandboxScanner::SandboxScanner(const ToolSandbox& sandbox, const nlohmann::json& truth)
    : socket_(sandbox.DeviceDirectory() + "/scanner.sock") {
  const TestFolder& folder = sandbox.Folder();
  std::vector<std::string> args{"--socket", socket_, "--state", folder.File("state.json"), "--latency-us", "0",
                                "--bytes-per-second", "0"};
  // The default truth is an empty object, so only a real truth is written to a file and passed on;
  // without one the simulator uses its own default device.
  if (!truth.empty()) {
    folder.Write("truth.json", truth.dump());
    args.insert(args.end(), {"--truth", folder.File("truth.json")});
  }
  daemon_ = std::make_unique<SimDaemon>(args, folder.File(""));
  ready_ = daemon_->WaitForSocket(socket_) && daemon_->WaitForSocket(socket_ + ".ctl");
}

nlohmann::json SandboxScanner::Ctl(const nlohmann::json& request) {
  const RunResult run = RunProgram(SimBinary(), {"ctl", "--socket", socket_, request.dump()});
  EXPECT_EQ(run.exitCode, 0) << request.dump() << ": " << run.err;
  return nlohmann::json::parse(run.out, nullptr, false);
}

RunResult SandboxScanner::Sim(const std::string& command, std::vector<std::string> args) {
  args.insert(args.begin(), {command, "--socket", socket_});
  RunResult run = RunProgram(SimBinary(), args);
  EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
  return run;
}

}  // namespace testsupport
