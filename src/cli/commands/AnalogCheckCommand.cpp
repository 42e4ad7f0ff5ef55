#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/UserLevel.h"
#include "check/CAnalogCheck.h"
#include "cli/CliContext.h"
#include "cli/CliFailure.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The factory's analog check: "CheckTrial" samples of the analog sensor block judged by the
// INI's "CheckAnalog" limits, logged beside the current folder's other factory logs. Every
// reading out of range is named; any of them (or a failed read) exits 1.
class AnalogCheckCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    return program.add_subcommand("analog-check", "check the ultrasonic and registration sensors against their limits");
  }

  int RequiredLevel() const override { return kUserLevelService; }

  void Run(CliContext& context) override {
    CAnalogCheck check(context.Scanner());
    check.SetReporter([](const std::string&) {});  // collected below, no questions on a terminal
    const int result = check.Run();
    if (!check.CommandErrorText().empty()) throw CliFailure(check.CommandErrorText());
    if (result != 0) {
      std::string text = "Analog Check Error";
      for (const std::string& report : check.Reports()) text += "\n" + report;
      throw CliFailure(text);
    }
    nlohmann::json samples = nlohmann::json::array();
    for (const AnalogSensorBlock& block : check.Samples()) {
      if (!block.IsValid()) {
        samples.push_back(nullptr);
        context.Out().Line("sample: short answer, passed unchecked");
        continue;
      }
      using B = AnalogSensorBlock;
      samples.push_back({{"registValueMid", block.At(B::kRegistValueMid)},
                         {"registValueLeft", block.At(B::kRegistValueLeft)},
                         {"registValueRight", block.At(B::kRegistValueRight)},
                         {"ussNoise", block.At(B::kUssNoise)}});
      context.Out().Line(fmt::format("sample: Mid {} Left {} Right {} USS noise {}", block.At(B::kRegistValueMid),
                                     block.At(B::kRegistValueLeft), block.At(B::kRegistValueRight),
                                     block.At(B::kUssNoise)));
    }
    context.Out().Line("Analog Check OK");
    context.Out().Json()["result"] = "OK";
    context.Out().Json()["samples"] = std::move(samples);
  }
};

}  // namespace

std::unique_ptr<CliCommand> MakeAnalogCheckCommand() { return std::make_unique<AnalogCheckCommand>(); }
