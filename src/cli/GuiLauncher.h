#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/GlobalOptions.h"

// "m410tool" with no command opens the window program, m410gui from the same folder, with
// the global options that mean something to it. The command line stays the way in for
// scripts; people who type the bare name get the service menu.
class GuiLauncher {
public:
  // The arguments m410gui is started with (without the program name), "--option=value"
  // so that no value can be taken for an option of its own.
  static std::vector<std::string> Arguments(const GlobalOptions& options);
  // m410gui beside the running program.
  static std::filesystem::path ProgramBesideSelf();
  // Whether a window can be shown at all: an X or Wayland display, or a Qt platform chosen
  // on purpose (offscreen, vnc, ...).
  static bool HasDisplay();

  // Replaces this process by m410gui. Returns only when that could not be done, with the
  // exit code to end with after the reason was written to err.
  static int Exec(const GlobalOptions& options, std::ostream& err);
};
