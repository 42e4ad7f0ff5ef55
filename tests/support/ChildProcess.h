#pragma once
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// One program started with an argument vector (no shell), its standard streams on files.
class ChildProcess {
public:
  struct Options {
    // Variables to set; an empty value removes the variable.
    std::map<std::string, std::string> env;
    std::string stdinPath = "/dev/null";  // never a terminal
    std::string stdoutPath = "/dev/null";
    std::string stderrPath = "/dev/null";
    std::string workingDirectory;  // empty: the test's own
  };

  // program is a path or a name looked up in PATH; throws std::runtime_error when it cannot
  // be started.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const Options& options);
  // A child still running is killed, so no test leaves one behind.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Running();
  void Signal(int signal);
  // The exit code (128 + n when signal n ended it) once the child has ended; -1 when it is
  // still running after the timeout.
  int WaitForExit(std::chrono::milliseconds timeout);
  // Kills the child and reaps it.
  void Kill();

private:
  void Reap(int options);

  pid_t pid_ = -1;
  int pidFd_ = -1;
  int exitCode_ = -1;
  bool ended_ = false;
};

}  // namespace testsupport
