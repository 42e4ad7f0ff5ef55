#pragma once
// Runs a program with a fixed argument vector (no shell) and collects its output, for the
// end-to-end tests of the scan command and the external image readers.
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace scane2e {

struct ProcessResult {
  int exitCode = -1;  // -1: it did not end by itself within the time-out and was killed
  std::string out;
  std::string err;
};

// Runs program with args; env entries replace or (empty value) remove variables. stdin is
// /dev/null; the program runs in workingDirectory when one is given.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {},
                         const std::string& workingDirectory = {},
                         std::chrono::seconds timeout = std::chrono::seconds(300));

// Whether an executable of that name is on the PATH (or is that path).
bool HaveProgram(const std::string& name);
// The Python with Pillow: Debian's /usr/bin/python3 when there, else "python3".
std::string Python();

// "m410sim serve" in the background. Start returns once the daemon says it serves (its
// sockets are listening); the daemon is stopped (SIGTERM) when the object goes.
class SimDaemonProcess {
public:
  SimDaemonProcess() = default;
  ~SimDaemonProcess();
  SimDaemonProcess(const SimDaemonProcess&) = delete;
  SimDaemonProcess& operator=(const SimDaemonProcess&) = delete;

  // False when it did not start serving within the time-out (its error output then says why).
  bool Start(const std::string& program, const std::vector<std::string>& serveArgs, const std::string& errPath,
             std::chrono::seconds timeout = std::chrono::seconds(60));
  void Stop();

private:
  int pid_ = -1;
  int pidFd_ = -1;
};

// A private temporary folder, removed with everything in it.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

}  // namespace scane2e
