#pragma once
// Runs the real programs for the end-to-end tests: m410tool once with its output captured,
// and m410sim as a daemon in the background.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace clitest {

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
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

std::string ToolBinary();
std::string SimBinary();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// Runs the program with stdin from stdinPath (default /dev/null, so never a terminal) and
// the environment changed by env (an empty value removes the variable). A program still
// running after the timeout is killed and reported with exit code -1.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env,
                     const std::string& stdinPath = "/dev/null",
                     std::chrono::seconds timeout = std::chrono::seconds(120));

// "m410sim serve" in the background; stopped (SIGTERM, which saves its state) when destroyed.
class SimDaemon {
public:
  SimDaemon(const std::vector<std::string>& serveArgs, const std::string& logDir);
  ~SimDaemon();
  SimDaemon(const SimDaemon&) = delete;
  SimDaemon& operator=(const SimDaemon&) = delete;

  // Waits until a device socket in the folder accepts connections; false when the daemon
  // ended or nothing came within the timeout.
  bool WaitForDeviceSocket(const std::string& directory,
                           std::chrono::seconds timeout = std::chrono::seconds(30));
  // Stops the daemon and returns its exit code.
  int Stop();
  std::string Stderr() const;

private:
  pid_t pid_ = -1;
  int pidFd_ = -1;
  int exitCode_ = -1;
  std::string outPath_;
  std::string errPath_;
};

}  // namespace clitest
