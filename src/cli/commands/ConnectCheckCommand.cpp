#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "adjust/CheckSensorConnected.h"
#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/commands/CommandList.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The image sensor connect check: each side lit alone; a side that stays dark fails with
// the advice to check its connector and glass (the lowest level is shown first).
class ConnectCheckCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    return program.add_subcommand("connect-check", "image sensor connect check of both sides");
  }

  int RequiredLevel() const override { return kUserLevelService; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    context.Err() << Translate("Check Sensor Connected...") << '\n';
    // The check's reads leave their own drive levels in the scanner; it gets back the
    // adjustment it used before.
    const CCDB_AdjustData inUse = scanner.ReadAdjustData();
    ConnectCheckLevels levels;
    try {
      levels = CheckSensorConnectedLevels(scanner);
    } catch (const CCmdError&) {
      try {
        scanner.WriteAdjustData(inUse);
      } catch (const CCmdError&) {
        // The check's own error is the one to report.
      }
      throw;
    }
    scanner.WriteAdjustData(inUse);
    CliOutput& out = context.Out();
    out.Json()["passed"] = true;
    out.Json()["back_level"] = levels.back;
    out.Json()["front_level"] = levels.front;
    out.Line(fmt::format("Connect check : passed (back {}, front {})", levels.back, levels.front));
  }
};

}  // namespace

std::unique_ptr<CliCommand> MakeConnectCheckCommand() { return std::make_unique<ConnectCheckCommand>(); }
