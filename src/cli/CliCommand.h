#pragma once

namespace CLI {
class App;
}
class CliContext;

// One m410tool command. The program adds every command's subcommand, parses the command
// line, asks the chosen command for the level it needs with the options given, decides the
// user level only when that is above 0, and then runs it.
class CliCommand {
public:
  virtual ~CliCommand() = default;

  // Adds the subcommand with its options and arguments; returns it.
  virtual CLI::App* Register(CLI::App& program) = 0;
  // Checks and converts the values given, before any level is decided or device opened;
  // throws CliUsageError.
  virtual void Validate() {}
  // The lowest user level the command needs with the options given; 0 for none.
  virtual int RequiredLevel() const { return 0; }
  // Whether the command writes the common log (the ones that work with the scanner do).
  virtual bool UsesLog() const { return true; }
  virtual void Run(CliContext& context) = 0;
};
