#pragma once
#include <ostream>

// The m410tool program: global options, one command per run, plain text or JSON, exit code
// 0 on success, 1 on a device or operation failure, 2 on bad usage.
class ToolCommandLine {
public:
  static constexpr const char* kVersionText = "m410tool 0.1.0";

  static int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
};
