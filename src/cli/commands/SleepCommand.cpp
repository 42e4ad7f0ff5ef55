/*
 * Shows sleep mode, or switches it on or off first, which needs the service level. The state is
 * derived from the sleep time read back, where any non-zero time counts as on.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <optional>

#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Sleep mode: a sleep time of 0 is off; switching it on writes the standard sleep time.
class SleepCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand("sleep", "show or switch sleep mode");
    command->add_option("--set", mode_, "on or off")->check(CLI::IsMember({"on", "off"}));
    return command;
  }

  int RequiredLevel() const override { return mode_ ? kUserLevelService : kUserLevelNone; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    // The time is read after the write, so the output shows what the device now holds.
    if (mode_) scanner.SetSleepMode(*mode_ == "on");
    const uint32_t time = scanner.ReadSleepTime();
    // A time of 0 shows "off"; any other value, whatever it is, shows "on".
    const char* state = time != 0 ? "on" : "off";
    context.Out().Json()["sleep_mode"] = state;
    context.Out().Json()["sleep_time"] = time;
    context.Out().Line(fmt::format("Sleep mode : {} (sleep time {})", state, time));
  }

private:
  std::optional<std::string> mode_;
};

}  // namespace

std::unique_ptr<CliCommand> MakeSleepCommand() { return std::make_unique<SleepCommand>(); }
