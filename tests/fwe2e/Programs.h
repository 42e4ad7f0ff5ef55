#pragma once
// Running the real programs for the firmware end-to-end tests: m410tool, m410sim and
// srec_cat once each with their output captured, and m410sim as a daemon.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace fwe2e {

struct RunResult {
  int exitCode = -1;  // 128 + n when signal n ended it; -1 when it had to be killed
  std::string out;
  std::string err;
};

// A private temporary folder, removed with everything in it.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

std::string ToolBinary();
std::string SimBinary();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Runs the program (a path, or a name looked up in PATH) with stdin from /dev/null and the
// environment changed by env. A program still running after the timeout is killed.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env = {},
              std::chrono::seconds timeout = std::chrono::seconds(180));

// "m410sim serve" in the background, stopped with SIGTERM (which saves its state).
class SimDaemon {
public:
  SimDaemon(const std::vector<std::string>& serveArgs, const std::string& logDir);
  ~SimDaemon();
  SimDaemon(const SimDaemon&) = delete;
  SimDaemon& operator=(const SimDaemon&) = delete;

  // Waits until a socket in the folder takes connections; false when the daemon ended or
  // nothing came within the timeout.
  bool WaitForDeviceSocket(const std::string& directory, std::chrono::seconds timeout = std::chrono::seconds(30));
  int Stop();
  std::string Stderr() const;

private:
  pid_t pid_ = -1;
  int exitCode_ = -1;
  std::string errPath_;
};

}  // namespace fwe2e
