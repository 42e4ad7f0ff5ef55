/*
 * Lets a bare "m410tool" hand over to m410gui, which sits beside the running executable. The
 * non-empty global options are passed on as "--name=value" arguments. Exec checks, in order, that
 * --json is absent, that a display exists, and that the program is there and executable; only then
 * does it replace the process with execv.
 */
#include "cli/GuiLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

#include "cli/ExitCodes.h"

namespace {

// A variable set to the empty string counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::vector<std::string> GuiLauncher::Arguments(const GlobalOptions& options) {
  std::vector<std::string> arguments;
  auto add = [&](const char* name, const std::string& value) {
    // Options left empty are not passed, and json is never passed, because Exec refuses it.
    if (!value.empty()) arguments.push_back(std::string(name) + "=" + value);
  };
  add("--simulate", options.simulateModel);
  add("--sim-state", options.simStatePath);
  add("--device", options.deviceName);
  add("--device-dir", options.deviceDir);
  add("--ini", options.iniPath);
  add("--key-file", options.keyFile);
  return arguments;
}

std::filesystem::path GuiLauncher::ProgramBesideSelf() {
  std::error_code error;
  // On Linux this link names the running executable. If it cannot be read, the empty path makes
  // Exec report the program as not there.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path() / "m410gui";
}

bool GuiLauncher::HasDisplay() {
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

int GuiLauncher::Exec(const GlobalOptions& options, std::ostream& err) {
  if (options.json) {
    err << "m410tool: --json needs a command\n";
    return kExitUsage;
  }
  if (!HasDisplay()) {
    err << "m410tool: a command is required (there is no display for the service menu; "
           "see m410tool --help)\n";
    return kExitUsage;
  }
  std::filesystem::path program = ProgramBesideSelf();
  if (program.empty() || access(program.c_str(), X_OK) != 0) {
    err << "m410tool: a command is required (the service menu program " << program.string()
        << " is not there; see m410tool --help)\n";
    return kExitUsage;
  }
  std::vector<std::string> arguments = Arguments(options);
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // execv replaces the process image, so anything still buffered would be lost.
  std::cout.flush();
  err.flush();
  execv(name.c_str(), argv.data());
  // Reached only when execv failed; errno still holds the reason.
  err << "m410tool: cannot start " << name << ": " << std::strerror(errno) << "\n";
  return kExitFailure;
}
