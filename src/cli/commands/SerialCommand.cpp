/*
 * Shows the scanner's serial number. With --set it first writes a new one and then reads the
 * number back, so the output is what the device holds. Setting needs the service level; reading
 * needs none.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <optional>

#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/DisplayText.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The serial number of service page 0 (16 bytes, zero-padded).
class SerialCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand("serial", "show or set the serial number");
    command->add_option("--set", serial_,
                        "the new serial number; two letters and six digits, e.g. DM000001 "
                        "(longer texts are cut to 16 characters)");
    return command;
  }

  // The level depends only on whether --set was given, so it is known before Run touches the
  // device.
  int RequiredLevel() const override { return serial_ ? kUserLevelService : kUserLevelNone; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    if (serial_) {
      // This is only a note; the full text is still passed to SetSerialNumber.
      if (serial_->size() > CServiceData::kSerialNumberLength) {
        context.Err() << fmt::format("note: the serial number is cut to {} characters\n",
                                     CServiceData::kSerialNumberLength);
      }
      scanner.SetSerialNumber(*serial_);
    }
    // Read back, so what is shown is what the scanner holds.
    const std::string serial = scanner.ReadSerialNumber();
    context.Out().Json()["serial"] = serial;
    context.Out().Line(fmt::format("Serial number : {}", DisplayText(serial)));
  }

private:
  std::optional<std::string> serial_;
};

}  // namespace

std::unique_ptr<CliCommand> MakeSerialCommand() { return std::make_unique<SerialCommand>(); }
