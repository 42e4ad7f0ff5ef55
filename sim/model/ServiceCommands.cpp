/*
 * Implements the service command handlers and registers them: two plain opcodes and seven
 * sub-commands under the vendor opcode. Each handler checks its CDB with Require, naming the sense
 * to report, then changes DeviceState. It returns the data-in bytes, which are empty for commands
 * without data. Boot and Reselect only record pendingRestart in the state. Boot, ChangeBootMode
 * and Reselect are the sub-commands registered with Availability::kEverywhere.
 */
#include "model/ServiceCommands.h"

#include <algorithm>

#include "model/ByteOrder.h"
#include "model/CommandDispatcher.h"
#include "model/DeviceState.h"
#include "model/HandlerSupport.h"

namespace sim {

namespace {

constexpr uint8_t kVendor = 0xFF;
constexpr size_t kTimeLogRecordSize = 12;
constexpr size_t kPartEntrySize = 24;

void RequireSessionKey(const Command& command) {
  // The time log and the FEh command carry the fixed key 80h 22h in bytes 2-3.
  Require(command.Byte(2) == 0x80 && command.Byte(3) == 0x22, sense::kInvalidCdb);
}

std::vector<uint8_t> ReadTimeLog(DeviceState& state, const Command& command) {
  RequireSessionKey(command);
  const uint32_t length = command.Get16(7);
  // The length must be a whole number of 12-byte records; for example, 36 asks for three.
  Require(length > 0 && length % kTimeLogRecordSize == 0, sense::kInvalidCdb);
  std::vector<uint8_t> data(length, 0);
  // The reply always has the requested length. With 36 bytes and one logged error, the record is
  // followed by 24 zero bytes; with five logged errors, only the first three are sent.
  const size_t count = std::min(length / kTimeLogRecordSize, state.info.errorLog.size());
  for (size_t i = 0; i < count; ++i) {
    auto record = state.info.errorLog[i].Encode();
    std::copy(record.begin(), record.end(), data.begin() + i * kTimeLogRecordSize);
  }
  return data;
}

std::vector<uint8_t> EndServiceSession(DeviceState& state, const Command& command) {
  RequireSessionKey(command);
  // Ending the session drops the descriptor events and adjust mode, and puts the paper path back
  // to its power-on state.
  state.info.descriptorEvents.clear();
  state.info.dfdAdjustMode = false;
  state.paper.PowerOn();
  return {};
}

std::vector<uint8_t> ReadPartVersion(DeviceState& state, const Command& command) {
  RequireTransferLength(command, kPartEntrySize);
  const size_t index = command.Get16(4);
  std::vector<uint8_t> data(kPartEntrySize, 0);
  PartVersion part;
  // Index 0 is the main firmware with the running version; index k is parts[k-1]. Handling 0 first
  // keeps index - 1 from wrapping.
  if (index == 0) {
    part = {"MAIN", state.runningVersion};
  } else if (index - 1 < state.info.parts.size()) {
    part = state.info.parts[index - 1];
  } else {
    return data;  // all zero: no such part
  }
  // The name fills bytes 0-15 and the version bytes 16-23, each cut to fit. A 16-byte name has no
  // terminating zero.
  std::copy_n(part.name.begin(), std::min<size_t>(part.name.size(), 16), data.begin());
  std::copy_n(part.version.begin(), std::min<size_t>(part.version.size(), 8), data.begin() + 16);
  return data;
}

std::vector<uint8_t> ResetCounters(DeviceState& state, const Command&) {
  // Zeroes these page-0 counters, among them the total count, the roller base count and the three
  // jam counters.
  for (size_t offset : {4, 28, 32, 36, 40, 68, 72, 76, 80, 84, 88}) state.pages.Set32(0, offset, 0);
  return {};
}

std::vector<uint8_t> ClearJam(DeviceState& state, const Command&) {
  state.paper.ClearJam();
  return {};
}

std::vector<uint8_t> RestoreUserSettings(DeviceState& state, const Command&) {
  // Only these two settings return to their defaults; the scale rate set by the constructor is
  // left as it is.
  state.pages.Set32(1, ServicePages::kSleepTime, ServicePages::kDefaultSleepTime);
  state.pages.Set32(1, ServicePages::kMaxDocumentLength, ServicePages::kDefaultMaxDocumentLength);
  return {};
}

std::vector<uint8_t> ClearErrorLog(DeviceState& state, const Command&) {
  state.info.errorLog.clear();
  return {};
}

std::vector<uint8_t> Boot(DeviceState& state, const Command&) {
  state.pendingRestart = DeviceState::Restart::kBootLoader;
  return {};
}

std::vector<uint8_t> ChangeBootMode(DeviceState& state, const Command&) {
  // The application hands over to the boot loader without leaving the bus.
  if (!state.bootMode) state.EnterBootModeInPlace();
  return {};
}

std::vector<uint8_t> Reselect(DeviceState& state, const Command&) {
  state.pendingRestart = DeviceState::Restart::kApplication;
  return {};
}

}  // namespace

void ServiceCommands::Register(CommandDispatcher& dispatcher) {
  dispatcher.Register(0xFD, ReadTimeLog);
  dispatcher.Register(0xFE, EndServiceSession);
  dispatcher.RegisterSub(kVendor, 0xCF, ReadPartVersion);
  dispatcher.RegisterSub(kVendor, 0xFA, ResetCounters);
  dispatcher.RegisterSub(kVendor, 0xFB, ClearJam);
  dispatcher.RegisterSub(kVendor, 0xFC, RestoreUserSettings);
  dispatcher.RegisterSub(kVendor, 0xFD, ClearErrorLog);
  dispatcher.RegisterSub(kVendor, 0x65, Boot, Availability::kEverywhere);
  dispatcher.RegisterSub(kVendor, 0x66, ChangeBootMode, Availability::kEverywhere);
  dispatcher.RegisterSub(kVendor, 0xC7, Reselect, Availability::kEverywhere);
}

}  // namespace sim
