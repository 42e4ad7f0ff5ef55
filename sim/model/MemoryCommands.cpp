/*
 * Maps READ MEMORY and WRITE MEMORY onto the device's MemorySpace, passing the flash and serial
 * EEPROM so accesses reach them. Any unmapped or unwritable range is reported as an invalid CDB.
 */
#include "model/MemoryCommands.h"

#include "model/CommandDispatcher.h"
#include "model/DeviceState.h"
#include "model/HandlerSupport.h"

namespace sim {

namespace {

std::vector<uint8_t> ReadMemory(DeviceState& state, const Command& command) {
  // A zero length succeeds with no data before the address is checked, so it is accepted at any
  // address.
  if (command.TransferLength() == 0) return {};
  auto data = state.memory.Read(command.Address(), command.TransferLength(), state.flash, state.eeprom);
  Require(data.has_value(), sense::kInvalidCdb);
  return std::move(*data);
}

std::vector<uint8_t> WriteMemory(DeviceState& state, const Command& command) {
  if (command.TransferLength() == 0) return {};
  auto data = command.DataOut(command.TransferLength());
  Require(state.memory.Write(command.Address(), data, state.eeprom), sense::kInvalidCdb);
  return {};
}

}  // namespace

void MemoryCommands::Register(CommandDispatcher& dispatcher) {
  dispatcher.Register(0x3B, ReadMemory, Availability::kEverywhere);
  dispatcher.Register(0x3C, WriteMemory, Availability::kEverywhere);
}

}  // namespace sim
