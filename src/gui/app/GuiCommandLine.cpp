/*
 * Turns the GUI's argument list into a GuiCommandLine in one pass from left to right. Flags set
 * booleans or the simulated model. The value options in the table write straight into the strings
 * they point at. The first unknown argument or missing value stops parsing and puts a message in
 * error.
 */
#include "gui/app/GuiCommandLine.h"

const char* GuiUsage() {
  return "Usage: m410gui [options]\n"
         "  --simulate[=MODEL]      use the built-in virtual scanner (KX-M410 or KX-M400)\n"
         "  --sim-state FILE        keep the virtual scanner's state in FILE\n"
         "  --device NAME           open only this device\n"
         "  --device-dir DIR        where virtual scanner daemons put their sockets\n"
         "  --ini FILE              read limits and access words from FILE\n"
         "  --key-file FILE         the key file that decides the user level\n"
         "  --screenshot-tour DIR   save pictures of the main windows to DIR and quit\n"
         "  --version               print the version\n"
         "  --help                  print this text\n";
}

std::optional<GuiCommandLine> ParseGuiCommandLine(const std::vector<std::string>& arguments,
                                                  std::string& error) {
  GuiCommandLine line;
  // Each row ties an option name to the string it fills, so a new value option needs only a row in
  // options.
  struct ValueOption {
    const char* name;
    std::string* target;
  };
  std::string keyFile;
  const ValueOption options[] = {
      {"--sim-state", &line.start.device.simStatePath},
      {"--device", &line.start.device.deviceName},
      {"--device-dir", &line.start.device.deviceDir},
      {"--ini", &line.iniPath},
      {"--key-file", &keyFile},
      {"--screenshot-tour", &line.screenshotDir},
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // --help and --version only set flags and parsing goes on, so a later bad argument still fails
    // the whole line.
    if (argument == "--help" || argument == "-h") {
      line.help = true;
      continue;
    }
    if (argument == "--version") {
      line.version = true;
      continue;
    }
    if (argument == "--simulate") {
      line.start.device.simulateModel = "KX-M410";
      continue;
    }
    // "--simulate=KX-M400" keeps the text after the 11-character prefix, here "KX-M400".
    // "--simulate=" alone leaves an empty model, which is not checked here.
    if (argument.rfind("--simulate=", 0) == 0) {
      line.start.device.simulateModel = argument.substr(11);
      continue;
    }
    bool matched = false;
    for (const ValueOption& option : options) {
      std::string name(option.name);
      // Both "--ini FILE" and "--ini=FILE" are accepted. The separate form takes the next argument
      // whatever it is, so "--ini --help" sets the ini path to "--help". A repeated option keeps
      // its last value.
      if (argument == name) {
        // A value option given as the last argument has nothing to take and fails.
        if (i + 1 >= arguments.size()) {
          error = name + " needs a value";
          return std::nullopt;
        }
        *option.target = arguments[++i];
        matched = true;
      } else if (argument.rfind(name + "=", 0) == 0) {
        *option.target = argument.substr(name.size() + 1);
        matched = true;
      }
      if (matched) break;
    }
    if (!matched) {
      error = "unknown argument \"" + argument + "\"";
      return std::nullopt;
    }
  }
  line.start.keyFile = keyFile;
  return line;
}
