/*
 * Implements the errorlog subcommand. It asks the scanner's time log for kLogEntries entries, then
 * writes each code and time pair as a JSON array element with the raw text, and as a table row
 * passed through DisplayText.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "cli/CliContext.h"
#include "cli/DisplayText.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

constexpr int kLogEntries = 64;

// The scanner's last error log entries: a four-character code and the time of each.
class ErrorLogCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    return program.add_subcommand("errorlog", "show the last error log entries");
  }

  void Run(CliContext& context) override {
    std::vector<std::string> times;
    std::vector<std::string> codes;
    context.Scanner().ReadTimeLog(kLogEntries, times, codes);
    nlohmann::json entries = nlohmann::json::array();
    context.Out().Line(fmt::format("{:<12}{}", "Error Code", "Time"));
    // Only as many pairs as both vectors hold are shown, so a longer list of codes or times loses
    // its unmatched tail.
    for (size_t i = 0; i < times.size() && i < codes.size(); ++i) {
      entries.push_back({{"code", codes[i]}, {"time", times[i]}});
      context.Out().Line(fmt::format("{:<12}{}", DisplayText(codes[i]), DisplayText(times[i])));
    }
    context.Out().Json()["entries"] = std::move(entries);
  }
};

}  // namespace

std::unique_ptr<CliCommand> MakeErrorLogCommand() { return std::make_unique<ErrorLogCommand>(); }
