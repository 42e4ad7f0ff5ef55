/*
 * Registers "adc", which takes --samples readings of the sensor values, a tenth of a second apart.
 * The first kChannels bytes of each reading go to a CAdConverterMonitor. Its per-channel means are
 * printed as text lines and as a JSON array. The command needs the factory level.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "app/UserLevel.h"
#include "check/CAdConverterMonitor.h"
#include "cli/CliContext.h"
#include "cli/CliFailure.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The sixteen converter channels as the monitor shows them: each the rounded mean over a
// number of readings taken a tenth of a second apart.
class AdcCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand("adc", "show the sixteen AD converter channels");
    // The accepted range comes from the monitor's own limits, so the option and the monitor agree.
    command->add_option("--samples", samples_, "readings averaged per channel (1 to 30)")
        ->check(CLI::Range(CAdConverterMonitor::kMinCount, CAdConverterMonitor::kMaxCount));
    return command;
  }

  int RequiredLevel() const override { return kUserLevelFactory; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    CAdConverterMonitor monitor(samples_);
    for (int reading = 0; reading < samples_; ++reading) {
      // There is no pause before the first reading, so n samples wait (n-1)*100 ms; for example, 5
      // samples wait 400 ms.
      if (reading > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // A reading that fails here is reported: the user asked for exactly this many.
      CMsgBuffer values = scanner.ReadSensorValues();
      // A shorter answer stops the command; a longer one is cut to its first kChannels bytes.
      if (values.GetSize() < CAdConverterMonitor::kChannels) {
        throw CliFailure("The scanner returned fewer converter channels than expected");
      }
      monitor.AddReading(std::span<const uint8_t, CAdConverterMonitor::kChannels>(values.GetData(),
                                                                                 CAdConverterMonitor::kChannels));
    }
    const auto means = monitor.GetMeans();
    // If the monitor reports no means, that becomes a failure rather than empty output.
    if (!means) throw CliFailure("No converter reading was taken");
    nlohmann::json& json = context.Out().Json();
    json["samples"] = samples_;
    json["channels"] = nlohmann::json::array();
    for (size_t n = 0; n < means->size(); ++n) {
      json["channels"].push_back((*means)[n]);
      // JSON keeps the raw mean, while the text line uses the monitor's formatting for the
      // channel.
      context.Out().Line(fmt::format("Channel{} : {}", n, CAdConverterMonitor::ChannelText((*means)[n])));
    }
  }

private:
  // One reading when --samples is not given.
  int samples_ = 1;
};

}  // namespace

std::unique_ptr<CliCommand> MakeAdcCommand() { return std::make_unique<AdcCommand>(); }
