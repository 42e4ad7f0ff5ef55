/*
 * Declares MakeCommands and one factory per command, each returning a new CliCommand owned by the
 * caller.
 */
#pragma once
#include <memory>
#include <vector>

#include "cli/CliCommand.h"

// Every m410tool command, in the order the help lists them.
std::vector<std::unique_ptr<CliCommand>> MakeCommands();

// The order of these declarations does not set the help order; MakeCommands does. For example,
// hash-word comes before firmware here but after it there.
std::unique_ptr<CliCommand> MakeInfoCommand();
std::unique_ptr<CliCommand> MakeCountersCommand();
std::unique_ptr<CliCommand> MakeSerialCommand();
std::unique_ptr<CliCommand> MakeSleepCommand();
std::unique_ptr<CliCommand> MakeDocSizeCommand();
std::unique_ptr<CliCommand> MakePartsCommand();
std::unique_ptr<CliCommand> MakeErrorLogCommand();
std::unique_ptr<CliCommand> MakeFlashReadCommand();
std::unique_ptr<CliCommand> MakeMemReadCommand();
std::unique_ptr<CliCommand> MakeMemWriteCommand();
std::unique_ptr<CliCommand> MakeHashWordCommand();
std::unique_ptr<CliCommand> MakeScanCommand();
std::unique_ptr<CliCommand> MakeFirmwareCommand();
std::unique_ptr<CliCommand> MakeRegistrationCommand();
std::unique_ptr<CliCommand> MakeDfdCommand();
std::unique_ptr<CliCommand> MakeFeedSensorCommand();
std::unique_ptr<CliCommand> MakeScaleRateCommand();
std::unique_ptr<CliCommand> MakeAdjustCommand();
std::unique_ptr<CliCommand> MakeSensorsCommand();
std::unique_ptr<CliCommand> MakeAnalogCheckCommand();
std::unique_ptr<CliCommand> MakeShadingCommand();
std::unique_ptr<CliCommand> MakeConnectCheckCommand();
// A factory declared here but not pushed in MakeCommands never becomes a command.
std::unique_ptr<CliCommand> MakeAdcCommand();
