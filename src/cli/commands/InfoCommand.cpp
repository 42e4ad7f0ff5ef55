/*
 * Implements the info subcommand. Run reads the identity fields the scanner object already holds
 * and writes each both as a JSON key and as an aligned text line. It reads service page 0 only
 * when the scanner is not in boot mode; otherwise it reports null and a note in its place.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "cli/CliContext.h"
#include "cli/DisplayText.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The identity read at opening, and (outside boot mode, where the service pages cannot be
// read) the serial number and total count of service page 0.
class InfoCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    return program.add_subcommand(
        "info", "model, revision, firmware version, boot mode, serial number, total count, part numbers");
  }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    CliOutput& out = context.Out();
    nlohmann::json& json = out.Json();
    const bool boot = scanner.IsBootMode();
    json["device"] = scanner.GetOpenedDeviceName();
    json["model"] = scanner.GetModelName();
    json["revision"] = scanner.GetRevision();
    // Revision and firmware version are both taken from GetRevision, so they always show the same
    // text.
    json["firmware_version"] = scanner.GetRevision();
    json["boot_mode"] = boot;
    json["identity"] = scanner.GetIdentityText();
    // The two part numbers are read once and used for both the JSON and the last text line.
    const std::string mainPart = scanner.GetPartNumber("MAIN");
    const std::string otherPart = scanner.GetPartNumber("");
    json["part_numbers"] = {{"main", mainPart}, {"other", otherPart}};

    // The text lines pass through DisplayText, while the JSON keeps the raw strings.
    out.Line(fmt::format("Device           : {}", DisplayText(scanner.GetOpenedDeviceName())));
    out.Line(fmt::format("Model            : {}", DisplayText(scanner.GetModelName())));
    out.Line(fmt::format("Revision         : {}", DisplayText(scanner.GetRevision())));
    out.Line(fmt::format("Firmware version : {}", DisplayText(scanner.GetRevision())));
    out.Line(fmt::format("Boot mode        : {}", boot ? "yes" : "no"));
    if (boot) {
      // In boot mode the JSON keeps both keys as null, so a reader finds the same keys either way.
      json["serial"] = nullptr;
      json["total_count"] = nullptr;
      out.Line("Serial number    : (not readable in boot mode)");
      out.Line("Total count      : (not readable in boot mode)");
    } else {
      const CServiceData page = scanner.ReadServicePage();
      json["serial"] = page.GetSerialNumber();
      json["total_count"] = page.GetTotalCount();
      out.Line(fmt::format("Serial number    : {}", DisplayText(page.GetSerialNumber())));
      out.Line(fmt::format("Total count      : {}", page.GetTotalCount()));
    }
    out.Line(fmt::format("Part numbers     : {} (main unit), {} (other units)", mainPart, otherPart));
  }
};

}  // namespace

std::unique_ptr<CliCommand> MakeInfoCommand() { return std::make_unique<InfoCommand>(); }
