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
// /dev/null.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {},
                         std::chrono::seconds timeout = std::chrono::seconds(300));

// Whether an executable of that name is on the PATH (or is that path).
bool HaveProgram(const std::string& name);
// The Python with Pillow: Debian's /usr/bin/python3 when there, else "python3".
std::string Python();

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
