/*
 * Parses the command line with CLI11 and runs at most one command, turning every outcome into an
 * exit code. Help and version leave with CLI11's own codes, and other parse errors exit 2. With no
 * command, the global options are validated and the window program is started. With a command, the
 * steps run in order: validation, INI path, localisation, log start, device context, level check,
 * run, close, print. Any exception on the way goes through ReportCurrentException.
 */
#include "cli/ToolCommandLine.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/AcceptedDeviceNames.h"
#include "app/CKdvArchiveLong.h"
#include "app/CLocText.h"
#include "app/Log.h"
#include "app/ToolIni.h"
#include "cli/CliContext.h"
#include "cli/CliUsageError.h"
#include "cli/ExitCodes.h"
#include "cli/FailureReport.h"
#include "cli/GlobalOptions.h"
#include "cli/GuiLauncher.h"
#include "cli/commands/CommandList.h"

namespace {

void AddGlobalOptions(CLI::App& app, GlobalOptions& options) {
  // A bare --simulate gives KX-M410; "=KX-M400" picks the other model, and the check refuses any
  // other value.
  CLI::Option* simulate =
      app.add_flag("--simulate{KX-M410}", options.simulateModel,
                   "use the built-in virtual scanner (KX-M410 unless =KX-M400 is given)")
          ->check(CLI::IsMember({"KX-M410", "KX-M400"}));
  // --sim-state is refused unless --simulate is given too.
  app.add_option("--sim-state", options.simStatePath,
                 "state file of the virtual scanner, so changes last between runs")
      ->type_name("FILE")
      ->needs(simulate);
  app.add_option("--device", options.deviceName,
                 "open only this device (\"KX-M400\", or a full name such as \"STI\\OSTRA KX-M400 USB\")")
      ->type_name("NAME");
  app.add_option("--device-dir", options.deviceDir, "folder where virtual scanner daemons put their sockets")
      ->type_name("DIR");
  app.add_option("--ini", options.iniPath, "INI file to read instead of the one beside the program")
      ->type_name("FILE");
  app.add_option("--key-file", options.keyFile, "key file with the access word (default: KestrelTool.key "
                                                "beside the program)")
      ->type_name("FILE");
  app.add_flag("--json", options.json, "print one JSON object instead of text");
}

// Checks of the global options that CLI11 cannot express, before anything is touched.
void ValidateGlobalOptions(const GlobalOptions& options) {
  if (!options.iniPath.empty() && !std::filesystem::is_regular_file(options.iniPath)) {
    throw CliUsageError("--ini: no such file \"" + options.iniPath + "\"");
  }
  // Refuses a --device name that leaves no accepted device after narrowing.
  if (NarrowDeviceNames(AcceptedDeviceNames(), options.deviceName).empty()) {
    throw CliUsageError("--device: no supported device has the name \"" + options.deviceName + "\"");
  }
}

}  // namespace

int ToolCommandLine::Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"m410tool: service tool for the KX-M410 and KX-M400 scanners", "m410tool"};
  // Global options may also follow the command ("m410tool info --json").
  app.fallthrough();
  // No command at all opens the service menu window.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", kVersionText);

  GlobalOptions options;
  AddGlobalOptions(app, options);
  std::vector<std::unique_ptr<CliCommand>> commands = MakeCommands();
  std::vector<std::pair<CLI::App*, CliCommand*>> registered;
  // Each CLI11 subcommand is paired with its command, so the parsed one can be found after parse.
  // The commands vector owns them and lives until Run returns, as the options bound to their
  // members require.
  for (auto& command : commands) registered.emplace_back(command->Register(app), command.get());
  // Set after the commands exist: subcommands take the footer of their parent when made.
  app.footer("Without a command the service menu window (m410gui) opens, with the options above.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    // app.exit writes the parse error; its return value is replaced by the usage exit code.
    app.exit(e, out, err);
    return kExitUsage;
  }

  CliCommand* chosen = nullptr;
  for (auto& [subcommand, command] : registered) {
    // require_subcommand(0, 1) lets at most one subcommand be parsed, so at most one match is
    // found.
    if (subcommand->parsed()) chosen = command;
  }
  // Global options are checked even when no command runs, so a wrong --ini or --device is reported
  // before the window program starts.
  if (!chosen) {
    try {
      ValidateGlobalOptions(options);
    } catch (...) {
      return ReportCurrentException(err);
    }
    return GuiLauncher::Exec(options, err);
  }

  try {
    ValidateGlobalOptions(options);
    chosen->Validate();
    if (!options.iniPath.empty()) SetToolIniPath(options.iniPath);
    // The user's language for every fixed text, as the GUI sets it at start-up.
    InstallLocalisation();
    if (chosen->UsesLog()) {
      // Like the GUI's start-up: the "WRITELOG" switch decides, and each run starts afresh.
      CKdvArchiveLong logSwitch;
      StartCommonLog(logSwitch);
    }
    CliContext context(options, err);
    // The level is checked before the command runs, so a level that is too low stops it first.
    context.RequireLevel(chosen->RequiredLevel());
    chosen->Run(context);
    context.Close();
    // Output is printed only after Run and Close succeeded, so on any failure stdout stays empty
    // and only err carries the reason.
    context.Out().Print(out);
    return kExitSuccess;
  } catch (...) {
    return ReportCurrentException(err);
  }
}
