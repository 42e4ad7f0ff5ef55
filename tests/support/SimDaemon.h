#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace testsupport {

// "m410sim serve" in the background, its output on files in a log folder. Stopped with
// SIGTERM (which saves its state) when the object goes, killed if it hangs.
class SimDaemon {
public:
  SimDaemon(const std::vector<std::string>& serveArgs, const std::string& logDir);
  ~SimDaemon();
  SimDaemon(const SimDaemon&) = delete;
  SimDaemon& operator=(const SimDaemon&) = delete;

  // Waits until the socket at the path takes connections; false when the daemon ended or
  // the timeout passed.
  bool WaitForSocket(const std::string& path, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // The same for any socket in the folder (a daemon that names its socket itself).
  bool WaitForDeviceSocket(const std::string& directory,
                           std::chrono::milliseconds timeout = std::chrono::seconds(30));

  bool Running() { return process_.Running(); }
  void Signal(int signal) { process_.Signal(signal); }
  // The exit code (128 + n when signal n ended it); -1 when it still runs after the timeout.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    return process_.WaitForExit(timeout);
  }
  // Stops the daemon and returns its exit code (-1 when it had to be killed).
  int Stop();
  std::string Stderr() const;

private:
  std::string errPath_;
  ChildProcess process_;
  bool killed_ = false;
};

}  // namespace testsupport
