#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"
#include "support/SimDaemon.h"
#include "support/ToolSandbox.h"

namespace testsupport {

// One virtual scanner served by an m410sim daemon in a tool sandbox's device folder, with the
// link's timing off: what the end-to-end tests of the commands run m410tool against. The
// state file and the daemon's output stay in the sandbox folder.
class SandboxScanner {
public:
  // A truth object (the simulator's hidden physics) makes a device other than the healthy
  // default.
  explicit SandboxScanner(const ToolSandbox& sandbox, const nlohmann::json& truth = nlohmann::json::object());

  // Whether both sockets took connections.
  bool Ready() const { return ready_; }
  std::string Stderr() const { return daemon_->Stderr(); }
  const std::string& Socket() const { return socket_; }

  // One control request (m410sim ctl); the reply, or null when the program failed (which
  // fails the test).
  nlohmann::json Ctl(const nlohmann::json& request);
  // "m410sim COMMAND --socket <this device> ARGS..." (paper, key, cover, ...).
  RunResult Sim(const std::string& command, std::vector<std::string> args = {});

private:
  std::string socket_;
  std::unique_ptr<SimDaemon> daemon_;
  bool ready_ = false;
};

}  // namespace testsupport
