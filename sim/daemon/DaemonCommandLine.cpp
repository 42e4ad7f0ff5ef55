/*
 * Parses the m410sim command line with CLI11 and runs exactly one subcommand. serve builds a
 * SimDaemon from the collected DaemonOptions and runs it. inspect reports on a saved state file
 * without a daemon. The other subcommands each turn their options into one JSON request for the
 * control socket, sent by SendAndPrint or, for stop, by a ControlClient directly. Option values
 * are bound to locals before parsing, and dispatch then tests which subcommand was parsed. Exit
 * code 0 is success, 1 a failed request or runtime error, and 2 a usage error.
 */
#include "daemon/DaemonCommandLine.h"

#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "daemon/ControlClient.h"
#include "daemon/SimDaemon.h"
#include "model/StateInspector.h"

namespace simd {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Where a client subcommand finds the daemon's control socket.
struct ControlTarget {
  std::string socketPath;
  std::string controlPath;

  void AddOptions(CLI::App& command) {
    command.add_option("--socket", socketPath, "the daemon's device socket");
    command.add_option("--control-socket", controlPath,
                       "the daemon's control socket (default: the device socket + \".ctl\")");
  }
  // An explicit control socket wins. Otherwise ".ctl" is appended to the device socket, so
  // --socket /tmp/m410.sock gives /tmp/m410.sock.ctl. Having neither throws a ValidationError,
  // which Run turns into exit code 2.
  std::string Path() const {
    if (!controlPath.empty()) {
      return controlPath;
    }
    if (socketPath.empty()) {
      throw CLI::ValidationError("--socket", "give --socket or --control-socket");
    }
    return socketPath + ".ctl";
  }
};

// The fault subcommand's options, named after the fields of the model's "fault" request.
// Numbers go through as text: the model takes decimal and hexadecimal ("0x2D", "2Dh").
struct FaultRequest {
  std::string kind;
  bool clear = false;
  std::vector<std::pair<std::string, std::string>> numbers;  // field, option
  std::map<std::string, std::string> values;
  bool ili = false;
  bool stayAway = false;

  void AddOptions(CLI::App& command) {
    CLI::Option_group* what = command.add_option_group("what");
    what->add_option("kind", kind,
                     "sense, hardware, short-read, disconnect, flash-write, flash-bitflip or "
                     "slow-link");
    what->add_flag("--clear", clear, "clear every armed fault");
    // Exactly one of the positional kind and --clear must be given.
    what->require_option(1);
    numbers = {{"opcode", "--opcode"},   {"subcode", "--subcode"},
               {"nth", "--nth"},         {"count", "--count"},
               {"key", "--sense-key"},   {"asc", "--asc"},
               {"ascq", "--ascq"},       {"information", "--information"},
               {"code", "--code"},       {"residue", "--residue"},
               {"after", "--after"},     {"address", "--address"},
               {"bit", "--bit"},         {"latencyMicros", "--latency-us"},
               {"bytesPerSecond", "--bytes-per-second"}};
    // values[field] creates each entry before CLI11 binds the option to it, so Request can call
    // values.at without it throwing. An option that was not given leaves its string empty.
    for (const auto& [field, option] : numbers) {
      command.add_option(option, values[field], "the fault's '" + field + "'");
    }
    command.add_flag("--ili", ili, "sense fault: set the ILI bit");
    command.add_flag("--stay-away", stayAway,
                     "disconnect: stay away until plugged in again (op \"plug\")");
  }

  // With --clear, every other option is ignored. Otherwise only numeric fields with a non-empty
  // value are added, and they are added as strings, so --opcode 0x2D becomes "opcode":"0x2D".
  nlohmann::json Request() const {
    if (clear) {
      return {{"op", "clear-faults"}};
    }
    nlohmann::json request{{"op", "fault"}, {"kind", kind}};
    for (const auto& [field, option] : numbers) {
      const std::string& value = values.at(field);
      if (!value.empty()) {
        request[field] = value;
      }
    }
    if (ili) {
      request["ili"] = true;
    }
    if (stayAway) {
      request["stayAway"] = true;
    }
    return request;
  }
};

// Accepts exactly four characters, each from space to tilde. An empty return string tells CLI11
// the value passed, so "1.02" is accepted and "1.0" is rejected for its length.
const CLI::Validator kFirmwareVersion(
    [](std::string& value) -> std::string {
      if (value.size() != 4) {
        return "the firmware version is 4 characters, as INQUIRY reports it";
      }
      for (unsigned char c : value) {
        if (c < 0x20 || c > 0x7E) {
          return "the firmware version must be printable ASCII";
        }
      }
      return {};
    },
    "4 CHARS", "firmware version");

// Invalid UTF-8 in texts is replaced rather than thrown on. An indent of -1 prints the JSON on one
// line, and 2 pretty-prints it.
void PrintJson(const nlohmann::json& value, int indent) {
  std::cout << value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// Sends one request; prints the reply (or the named member of it) and maps "ok" to the
// exit code.
int SendAndPrint(const ControlTarget& target, const nlohmann::json& request, int indent,
                 const char* member = nullptr) {
  ControlClient client(target.Path());
  nlohmann::json reply = client.Request(request);
  // A reply without an "ok" member counts as failure. On failure the error text goes to standard
  // error, and the whole reply is printed as well only when no member was asked for.
  bool ok = reply.value("ok", false);
  if (!ok) {
    std::cerr << "m410sim: " << reply.value("error", std::string("request failed")) << '\n';
    if (!member) {
      PrintJson(reply, indent);
    }
    return kExitFailure;
  }
  // A successful reply lacking the asked-for member is printed whole instead.
  if (member && reply.contains(member)) {
    PrintJson(reply[member], indent);
  } else {
    PrintJson(reply, indent);
  }
  return kExitOk;
}

}  // namespace

int DaemonCommandLine::Run(int argc, char** argv) {
  CLI::App app{"m410sim: the virtual KX-M410 / KX-M400 scanner"};
  // Exactly one subcommand must be given; none or two is a parse error.
  app.require_subcommand(1);

  // serve
  DaemonOptions serve;
  CLI::App* serveCommand = app.add_subcommand("serve", "serve one virtual scanner on a socket");
  CLI::Option_group* place = serveCommand->add_option_group("place", "where the device socket goes");
  place->add_option("--socket", serve.socketPath, "the device socket's path");
  place->add_option("--device-dir", serve.deviceDir,
                    "a device directory: the socket becomes DIR/<internal name>.sock");
  // Exactly one of --socket and --device-dir must be given.
  place->require_option(1);
  serveCommand->add_option("--state", serve.config.statePath,
                           "state file: loaded at start, written at stop");
  serveCommand->add_option("--model", serve.config.model, "KX-M410 or KX-M400")
      ->check(CLI::IsMember({"KX-M410", "KX-M400"}));
  serveCommand->add_option("--firmware-version", serve.config.firmwareVersion,
                           "firmware version as INQUIRY reports it")
      ->check(kFirmwareVersion);
  serveCommand->add_option("--sensor-version", serve.config.sensorVersion, "0 to 3")
      ->check(CLI::Range(0, 3));
  serveCommand->add_option("--serial", serve.config.serial, "serial number");
  serveCommand->add_option("--seed", serve.config.seed, "seed of the device's randomness");
  serveCommand->add_option("--truth", serve.config.truthPath, "hidden physical parameters");
  serveCommand->add_option("--reenum-delay-ms", serve.config.reenumerationDelayMs,
                           "how long the device is away after a restart");
  serveCommand->add_option("--latency-us", serve.config.link.latencyMicros,
                           "link latency per command");
  serveCommand->add_option("--bytes-per-second", serve.config.link.bytesPerSecond,
                           "link speed of the data phase (0: unlimited)");
  serveCommand->add_option("--control-socket", serve.controlPath,
                           "the control socket's path (default: the device socket + \".ctl\")");

  // inspect
  std::string inspectState;
  std::string flashOut;
  CLI::App* inspectCommand =
      app.add_subcommand("inspect", "show a saved device state without a running daemon");
  inspectCommand->add_option("--state", inspectState, "the state file")->required();
  inspectCommand->add_option("--flash-out", flashOut,
                             "write the whole flash as S-records to this file");
  std::string inspectTruth;
  // This value is used when --seed is not given.
  uint64_t inspectSeed = 1;
  inspectCommand->add_option("--truth", inspectTruth,
                             "the device's hidden physical parameters (for the white-sheet report)");
  inspectCommand->add_option("--seed", inspectSeed, "the seed the device was served with");

  // Subcommands against a running daemon.
  ControlTarget target;
  std::string rawRequest;
  CLI::App* ctlCommand = app.add_subcommand("ctl", "send one raw JSON request");
  target.AddOptions(*ctlCommand);
  ctlCommand->add_option("request", rawRequest, "the request, e.g. '{\"op\":\"state\"}'")
      ->required();

  CLI::App* stateCommand = app.add_subcommand("state", "print the device state");
  target.AddOptions(*stateCommand);

  CLI::App* stopCommand = app.add_subcommand("stop", "stop the daemon (it saves its state)");
  target.AddOptions(*stopCommand);

  int loadSheets = 0;
  bool removeSheets = false;
  CLI::App* paperCommand = app.add_subcommand("paper", "load sheets into the tray or empty it");
  target.AddOptions(*paperCommand);
  CLI::Option_group* paperAction = paperCommand->add_option_group("action");
  paperAction->add_option("--load", loadSheets, "sheets to add to the tray")
      ->check(CLI::Range(1, 100000));
  paperAction->add_flag("--remove", removeSheets, "take every sheet out of the tray");
  // Exactly one of --load and --remove is required, so the request built below never carries both.
  paperAction->require_option(1);

  std::string coverAction;
  bool backCover = false;
  CLI::App* coverCommand = app.add_subcommand("cover", "open or close the cover");
  target.AddOptions(*coverCommand);
  coverCommand->add_option("action", coverAction, "open or close")
      ->required()
      ->check(CLI::IsMember({"open", "close"}));
  coverCommand->add_flag("--back", backCover, "the back cover instead of the front one");

  std::string keyName;
  bool releaseKey = false;
  CLI::App* keyCommand = app.add_subcommand("key", "press (or release) a key");
  target.AddOptions(*keyCommand);
  keyCommand->add_option("name", keyName, "start, stop, function or power")->required();
  keyCommand->add_flag("--release", releaseKey, "release the key instead of pressing it");

  FaultRequest fault;
  CLI::App* faultCommand = app.add_subcommand("fault", "arm a fault, or clear them all");
  target.AddOptions(*faultCommand);
  fault.AddOptions(*faultCommand);

  // Help requests print their text and end with the code app.exit returns. Any other parse error
  // has its message printed and always ends with exit code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }

  try {
    // The subcommand flags are tested in turn. Since exactly one subcommand was parsed, at most
    // one branch runs.
    if (*serveCommand) {
      SimDaemon daemon(std::move(serve));
      return daemon.Run();
    }
    if (*inspectCommand) {
      // The report is printed before the flash file is written. A failure writing the S-records
      // therefore still leaves the report on standard output, but ends with exit code 1.
      PrintJson(sim::InspectStateFile(inspectState, inspectTruth, inspectSeed), 2);
      if (!flashOut.empty()) {
        sim::WriteFlashSrec(inspectState, flashOut);
      }
      return kExitOk;
    }
    if (*ctlCommand) {
      // The request is checked here, so malformed JSON gives a usage error without contacting the
      // daemon. A valid request is sent unchanged and its reply printed on one line.
      nlohmann::json request = nlohmann::json::parse(rawRequest, nullptr, false);
      if (request.is_discarded() || !request.is_object()) {
        std::cerr << "m410sim: the request must be one JSON object\n";
        return kExitUsage;
      }
      return SendAndPrint(target, request, -1);
    }
    if (*stateCommand) {
      // Only the reply's "state" member is printed, indented by two.
      return SendAndPrint(target, {{"op", "state"}}, 2, "state");
    }
    if (*paperCommand) {
      nlohmann::json request{{"op", "paper"}};
      if (removeSheets) {
        request["remove"] = true;
      } else {
        // The option group guarantees --load was given when --remove was not, so loadSheets is
        // between 1 and 100000 here.
        request["load"] = loadSheets;
      }
      return SendAndPrint(target, request, -1);
    }
    if (*coverCommand) {
      // "open" is true only for the action open; the IsMember check limits the action to open or
      // close.
      return SendAndPrint(target,
                          {{"op", "cover"},
                           {"open", coverAction == "open"},
                           {"which", backCover ? "back" : "front"}},
                          -1);
    }
    if (*keyCommand) {
      // The key name is sent as typed; the command line does not check it against the four names
      // in its help.
      return SendAndPrint(target, {{"op", "key"}, {"key", keyName}, {"pressed", !releaseKey}}, -1);
    }
    if (*faultCommand) {
      return SendAndPrint(target, fault.Request(), -1);
    }
    if (*stopCommand) {
      // stop bypasses SendAndPrint because success needs a second step: after an "ok" reply, the
      // client waits up to a minute for the daemon to close the connection.
      ControlClient client(target.Path());
      nlohmann::json reply = client.Request({{"op", "stop"}});
      if (!reply.value("ok", false)) {
        std::cerr << "m410sim: " << reply.value("error", std::string("stop refused")) << '\n';
        return kExitFailure;
      }
      // The daemon ends its control connections last, after saving the state.
      if (!client.WaitForClose(60'000)) {
        std::cerr << "m410sim: the daemon did not stop in time\n";
        return kExitFailure;
      }
      return kExitOk;
    }
  } catch (const CLI::ValidationError& e) {
    std::cerr << "m410sim: " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "m410sim: " << e.what() << '\n';
    return kExitFailure;
  }
  // Reached only when none of the tested subcommands was parsed.
  return kExitUsage;
}

}  // namespace simd
