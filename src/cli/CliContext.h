#pragma once
#include <iosfwd>
#include <memory>

#include "cli/CliOutput.h"
#include "cli/GlobalOptions.h"

class CScannerKestrel;
class ToolSession;

// What a running command works with: the global options, its output, the user level and
// the scanner, which is opened on first use and closed when the context ends.
class CliContext {
public:
  CliContext(GlobalOptions options, std::ostream& err);
  ~CliContext();
  CliContext(const CliContext&) = delete;
  CliContext& operator=(const CliContext&) = delete;

  const GlobalOptions& Options() const { return options_; }
  CliOutput& Out() { return output_; }
  // Notes and progress for the user; never the command's result.
  std::ostream& Err() { return err_; }
  bool ErrIsTerminal() const;

  // Decides the user level on first use (key file, stored key, then the password on a
  // terminal) and throws CliFailure when it is below the level given.
  void RequireLevel(int level);
  // The opened scanner; throws CliFailure("No Devices Found.") when there is none.
  CScannerKestrel& Scanner();
  // Closes the scanner and ends the device session (saves a simulated device's state).
  void Close();

private:
  GlobalOptions options_;
  std::ostream& err_;
  CliOutput output_;
  int userLevel_ = -1;  // not decided yet
  std::unique_ptr<ToolSession> session_;
  std::unique_ptr<CScannerKestrel> scanner_;
  bool scannerOpen_ = false;
};
