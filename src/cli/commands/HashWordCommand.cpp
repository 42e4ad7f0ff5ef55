#include <unistd.h>

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>

#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/CliFailure.h"
#include "cli/CliUsageError.h"
#include "cli/TerminalPassword.h"
#include "cli/commands/CommandList.h"

namespace {

// Prints the INI value for an access word ("sha256:" + the digest of the word in upper
// case). Without WORD the word is read from the terminal without echo, or from the first
// line of standard input, so it need not appear in the shell's history or the process list.
class HashWordCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand("hash-word", "print the [Access] INI value for an access word");
    command->add_option("WORD", word_, "the word (omit it to type it unseen)");
    return command;
  }

  bool UsesLog() const override { return false; }

  void Run(CliContext& context) override {
    std::optional<std::string> word = word_;
    if (!word) {
      if (IsTerminal(STDIN_FILENO)) {
        word = AskPasswordOnTerminal();
      } else {
        std::string line;
        if (std::getline(std::cin, line)) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          word = std::move(line);
        }
      }
      if (!word) throw CliFailure("No word was given.");
    }
    if (word->empty()) throw CliUsageError("an empty word selects no level");
    const std::string line = AccessWordLine(*word);
    context.Out().Json()["value"] = line;
    context.Out().Line(line);
  }

private:
  std::optional<std::string> word_;
};

}  // namespace

std::unique_ptr<CliCommand> MakeHashWordCommand() { return std::make_unique<HashWordCommand>(); }
