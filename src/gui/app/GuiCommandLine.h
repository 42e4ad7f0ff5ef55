#pragma once
#include <optional>
#include <string>
#include <vector>

#include "gui/app/CKestrelToolApp.h"

// The GUI's command line: the global options of the command-line tool that make sense for
// a window (--simulate[=KX-M410|KX-M400], --sim-state FILE, --device NAME, --device-dir DIR,
// --ini FILE, --key-file FILE), plus --help and --version. Qt's own options are taken out
// by QApplication before this sees the arguments.
struct GuiCommandLine {
  AppStartOptions start;
  std::string iniPath;
  std::string screenshotDir;  // --screenshot-tour DIR
  bool help = false;
  bool version = false;
};

// nullopt with a message in error when the arguments do not fit.
std::optional<GuiCommandLine> ParseGuiCommandLine(const std::vector<std::string>& arguments,
                                                  std::string& error);
const char* GuiUsage();
