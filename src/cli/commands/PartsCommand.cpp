#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/Log.h"
#include "cli/CliContext.h"
#include "cli/DisplayText.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

constexpr uint16_t kMaxParts = 100;

// The firmware parts inside the scanner with their versions, read by index until the device
// has no part at an index (or refuses the index, which ends the list the same way).
class PartsCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    return program.add_subcommand("parts", "list the firmware parts with their versions");
  }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    nlohmann::json parts = nlohmann::json::array();
    context.Out().Line(fmt::format("{:<18}{}", "Name", "Version"));
    for (uint16_t index = 0; index < kMaxParts; ++index) {
      PartVersion part;
      try {
        part = scanner.ReadPartVersion(index);
      } catch (const CCmdError&) {
        break;
      }
      if (!part.present) break;
      WriteLog("DeviceName = %s\n", part.name.c_str());
      WriteLog("Version = %s\n", part.version.c_str());
      parts.push_back({{"index", index}, {"name", part.name}, {"version", part.version}});
      context.Out().Line(fmt::format("{:<18}{}", DisplayText(part.name), DisplayText(part.version)));
    }
    context.Out().Json()["parts"] = std::move(parts);
  }
};

}  // namespace

std::unique_ptr<CliCommand> MakePartsCommand() { return std::make_unique<PartsCommand>(); }
