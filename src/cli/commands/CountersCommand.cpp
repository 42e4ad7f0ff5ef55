/*
 * Implements the counters subcommand. Register binds --clear and --set-total to the members, and
 * RequiredLevel raises the level only when either one is given. Run applies the clear, then the
 * new total, then reads service page 0 once and reports eight counters, each as a JSON key and as
 * an aligned text line.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdint>
#include <optional>

#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The page counters of service page 0; optionally clears them and/or sets the total count
// first (clear first, so both together leave only the new total).
class CountersCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand("counters", "show the page, jam and replacement counters");
    command->add_flag("--clear", clear_, "zero the counters (serial number and settings stay)");
    // The counter dialog's range.
    command->add_option("--set-total", total_, "set the total count")->check(CLI::Range(0, INT32_MAX));
    return command;
  }

  // total_ tests whether --set-total was given at all, so --set-total 0 also needs the service
  // level, while reading alone needs none.
  int RequiredLevel() const override { return clear_ || total_ ? kUserLevelService : kUserLevelNone; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    if (clear_) scanner.ClearCounters();
    if (total_) scanner.SetTotalCount(*total_);
    // The page is read after both writes, so the output shows the values they left.
    const CServiceData page = scanner.ReadServicePage();

    struct Row {
      const char* key;
      const char* label;
      int64_t value;
    };
    const Row rows[] = {
        {"total", "Total count", page.GetTotalCount()},
        {"roller", "Roller count", page.GetRollerCount()},
        {"p01_jam", "P01 jam count", page.GetJamCount(1)},
        {"p02_jam", "P02 jam count", page.GetJamCount(2)},
        {"p03_jam", "P03 jam count", page.GetJamCount(3)},
        {"replacement1", "Replacement 1 count", page.GetReplacementCount(1)},
        {"replacement2", "Replacement 2 count", page.GetReplacementCount(2)},
        {"replacement3", "Replacement 3 count", page.GetReplacementCount(3)},
    };
    for (const Row& row : rows) {
      context.Out().Json()[row.key] = row.value;
      context.Out().Line(fmt::format("{:<20}: {}", row.label, row.value));
    }
    // The roller base count goes only into the JSON, with no text line.
    context.Out().Json()["roller_base"] = page.GetRollerBaseCount();
  }

private:
  bool clear_ = false;
  std::optional<int32_t> total_;
};

}  // namespace

std::unique_ptr<CliCommand> MakeCountersCommand() { return std::make_unique<CountersCommand>(); }
