/*
 * Builds one instance of every command in a fixed order. ToolCommandLine registers them in this
 * order, which is also the order the help lists them. A command's factory must be declared in the
 * header and pushed here; a command left out is never registered.
 */
#include "cli/commands/CommandList.h"

std::vector<std::unique_ptr<CliCommand>> MakeCommands() {
  std::vector<std::unique_ptr<CliCommand>> commands;
  commands.push_back(MakeInfoCommand());
  commands.push_back(MakeCountersCommand());
  commands.push_back(MakeSerialCommand());
  commands.push_back(MakeSleepCommand());
  commands.push_back(MakeDocSizeCommand());
  commands.push_back(MakePartsCommand());
  commands.push_back(MakeErrorLogCommand());
  commands.push_back(MakeFlashReadCommand());
  commands.push_back(MakeMemReadCommand());
  commands.push_back(MakeMemWriteCommand());
  commands.push_back(MakeFirmwareCommand());
  commands.push_back(MakeHashWordCommand());
  commands.push_back(MakeScanCommand());
  commands.push_back(MakeRegistrationCommand());
  commands.push_back(MakeDfdCommand());
  commands.push_back(MakeFeedSensorCommand());
  commands.push_back(MakeScaleRateCommand());
  commands.push_back(MakeAdjustCommand());
  commands.push_back(MakeSensorsCommand());
  commands.push_back(MakeAnalogCheckCommand());
  commands.push_back(MakeShadingCommand());
  commands.push_back(MakeConnectCheckCommand());
  commands.push_back(MakeAdcCommand());
  // Ownership passes to the caller, which must keep the commands alive while CLI11 holds options
  // bound to their members.
  return commands;
}
