/*
 * Implements flash ERASE, WRITE and READ over FlashMemory and registers them at 2Ch, 2Dh and 2Eh.
 * Erase and write are refused with a command-sequence sense outside boot mode, and both add device
 * time to state.busyMicros. Write and read consult the fault injector.
 */
#include "model/FlashCommands.h"

#include "model/CommandDispatcher.h"
#include "model/DeviceState.h"
#include "model/FlashMap.h"
#include "model/HandlerSupport.h"

namespace sim {

namespace {

std::vector<uint8_t> EraseFlash(DeviceState& state, const Command& command) {
  Require(state.bootMode, sense::kCommandSequence);
  Require(command.TransferLength() == 0, sense::kInvalidCdb);
  auto index = FlashMap::BlockAt(command.Address());
  Require(index.has_value(), sense::kInvalidCdb);
  // Erases the whole block that contains the address, even when the address is not the block's
  // start.
  state.flash.EraseBlockAt(command.Address());
  // The time scales with block size: a 0x8000 block costs 125000 µs and a 0x2000 block costs 31250
  // µs.
  state.busyMicros += FlashCommands::kEraseMicrosPer64K * FlashMap::Blocks()[*index].size / 0x10000;
  return {};
}

std::vector<uint8_t> WriteFlash(DeviceState& state, const Command& command) {
  Require(state.bootMode, sense::kCommandSequence);
  const uint32_t address = command.Address();
  const uint32_t length = command.TransferLength();
  Require(FlashMap::Covers(address, length), sense::kInvalidCdb);
  auto data = command.DataOut(length);
  // Charged before the fault check, so a failing write still takes the full time.
  state.busyMicros += FlashCommands::kProgramMicrosPerByte * length;
  if (state.faults.TakeFlashWriteFailure(command)) {
    // A failing part gives up midway: the first half is programmed, the rest is not.
    state.flash.Program(address, data.first(length / 2));
    throw CheckCondition{sense::kFlashWriteError};
  }
  state.flash.Program(address, data);
  return {};
}

// There is no boot-mode check here, so reads also work under the application.
std::vector<uint8_t> ReadFlash(DeviceState& state, const Command& command) {
  const uint32_t address = command.Address();
  const uint32_t length = command.TransferLength();
  Require(FlashMap::Covers(address, length), sense::kInvalidCdb);
  std::vector<uint8_t> data(length);
  state.flash.Read(address, data);
  state.faults.ApplyBitFlip(command, address, data);
  return data;
}

}  // namespace

void FlashCommands::Register(CommandDispatcher& dispatcher) {
  dispatcher.Register(0x2C, EraseFlash, Availability::kEverywhere);
  dispatcher.Register(0x2D, WriteFlash, Availability::kEverywhere);
  dispatcher.Register(0x2E, ReadFlash, Availability::kEverywhere);
}

}  // namespace sim
