#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TestFolder.h"

namespace testsupport {

// A folder in which m410tool runs as a user would run it, with nothing of the developer's own
// set-up leaking in: its own profile (no stored "Key"), temporary folder and device
// directory ("devices"), an INI ("tool.ini") with the test's own access words, and one key
// file per level ("service.key" for "Service", ...).
class ToolSandbox {
public:
  struct AccessWord {
    std::string level;  // as the INI names it: "Service", "Factory", "Admin"
    std::string word;
  };

  explicit ToolSandbox(const std::vector<AccessWord>& words);

  const TestFolder& Folder() const { return folder_; }
  std::string File(const std::string& name) const { return folder_.File(name); }
  std::string KeyFile(const std::string& level) const;
  std::string DeviceDirectory() const { return folder_.File("devices"); }
  std::map<std::string, std::string> Env() const;

  // m410tool with the sandbox's INI, running in the sandbox folder (the tool writes its
  // reference files and previews into the current folder).
  RunResult Tool(std::vector<std::string> args, const std::string& stdinPath = "/dev/null") const;

private:
  TestFolder folder_;
};

}  // namespace testsupport
