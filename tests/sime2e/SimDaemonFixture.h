#pragma once
// A temporary directory with one daemon's socket, control socket and state file.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PathProbes.h"
#include "support/Programs.h"
#include "support/RunProgram.h"
#include "support/SimDaemon.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

namespace sime2e {

using namespace testsupport;

inline mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Runs m410sim with the arguments and waits for it.
inline RunResult RunSim(const std::vector<std::string>& args) { return RunProgram(SimBinary(), args); }

class SimDaemonFixture : public ::testing::Test {
protected:
  std::string Socket() const { return dir_.File("dev.sock"); }
  std::string Control() const { return Socket() + ".ctl"; }
  std::string State() const { return dir_.File("state.json"); }

  // A daemon on the test's socket with a short re-enumeration and no link delays.
  std::unique_ptr<SimDaemon> Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--socket", Socket(), "--state", State(),
                                  "--reenum-delay-ms", "300", "--latency-us", "0",
                                  "--bytes-per-second", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto daemon = std::make_unique<SimDaemon>(args, dir_.Path());
    EXPECT_TRUE(daemon->WaitForSocket(Socket())) << daemon->Stderr();
    EXPECT_TRUE(daemon->WaitForSocket(Control())) << daemon->Stderr();
    return daemon;
  }

  nlohmann::json Ctl(const nlohmann::json& request) {
    RunResult r = RunSim({"ctl", "--socket", Socket(), request.dump()});
    nlohmann::json reply = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(reply.is_discarded()) << r.out << r.err;
    return reply;
  }

  TestFolder dir_;
};

}  // namespace sime2e
