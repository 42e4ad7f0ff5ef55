#pragma once
// Runs the real m410sim binary for the end-to-end tests: a daemon in the background, or a
// one-shot subcommand with its output captured.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sime2e {

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A private temporary directory, removed with everything in it.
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

std::string SimBinary();

// Runs m410sim with the arguments and waits for it (at most a generous time).
CommandResult RunSim(const std::vector<std::string>& args);

// Polls the condition every few milliseconds until it holds or the timeout passes.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

bool IsSocket(const std::string& path);
// True when something listens on the socket at the path.
bool Accepts(const std::string& path);
bool Exists(const std::string& path);

class SimDaemonProcess {
public:
  // Starts "m410sim serve" with the arguments; its output goes to files in logDir.
  SimDaemonProcess(const std::vector<std::string>& serveArgs, const std::string& logDir);
  // Kills the daemon if a test left it running.
  ~SimDaemonProcess();
  SimDaemonProcess(const SimDaemonProcess&) = delete;
  SimDaemonProcess& operator=(const SimDaemonProcess&) = delete;

  // Waits until the socket at the path takes connections; false on timeout or when the
  // daemon exited.
  bool WaitForSocket(const std::string& path);
  void Signal(int signal);
  // Waits for the process to end and returns its exit code (-1 on timeout, 128+n when a
  // signal n ended it).
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  bool Running();
  std::string Stderr() const;

private:
  pid_t pid_ = -1;
  int exitCode_ = -1;
  std::string errPath_;
};

}  // namespace sime2e
