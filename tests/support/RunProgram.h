#pragma once
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  int exitCode = -1;  // 128 + n when signal n ended it; -1 when it had to be killed or never started
  std::string out;
  std::string err;
};

struct RunOptions {
  // Variables to set; an empty value removes the variable.
  std::map<std::string, std::string> env;
  std::string stdinPath = "/dev/null";  // never a terminal
  std::string workingDirectory;         // empty: the test's own
  // Only against a program that hangs; a test never waits for it to pass.
  std::chrono::seconds timeout = std::chrono::seconds(300);
};

// Runs the program (a path, or a name looked up in PATH) to its end with its output captured.
// A program still running after the timeout is killed and reported with exit code -1.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

}  // namespace testsupport
