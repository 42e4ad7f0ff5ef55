/*
 * Handles the vendor mechanism sub-commands of opcode FFh. Each handler first checks the transfer
 * length, then reads its data-out bytes or builds a reply, and changes the shared DeviceState's
 * paper-path or info fields. Every Require and throw here comes before the first change to state,
 * so a rejected command changes nothing. Motor handlers call NoteMotorChange after updating
 * speeds, so the sensor word's tray toggling counts from the moment a motor first turns. The fan
 * and adjust-mode switches share one-byte write and read helpers.
 */
#include "model/MechanismCommands.h"

#include "model/ByteOrder.h"
#include "model/CommandDispatcher.h"
#include "model/DeviceState.h"
#include "model/HandlerSupport.h"

namespace sim {

namespace {

constexpr uint8_t kVendor = 0xFF;
constexpr uint32_t kSensorStatusSize = 16;

std::vector<uint8_t> Nothing() { return {}; }

std::vector<uint8_t> DriveMotor(DeviceState& state, const Command& command) {
  // Three data-out bytes: a big-endian 16-bit speed, then a flag byte.
  RequireTransferLength(command, 3);
  auto data = command.DataOut(3);
  state.paper.mainMotorSpeed = GetBe16(data, 0);
  state.paper.mainMotorFlags = data[2];
  state.paper.NoteMotorChange(PaperPath::Clock::now());
  return Nothing();
}

std::vector<uint8_t> ReadSensorStatus(DeviceState& state, const Command& command) {
  const uint32_t length = command.TransferLength();
  // The reply is a fixed 16-byte block cut to the requested length, so lengths 1 to 16 are
  // accepted. For example, a length of 4 returns only the big-endian sensor word and drops the
  // motor speed, lamps and output bits.
  Require(length >= 1 && length <= kSensorStatusSize, sense::kInvalidCdb);
  std::vector<uint8_t> data(kSensorStatusSize, 0);
  // SensorWord needs the current time because the tray bit toggles while the motors run.
  PutBe32(data, 0, state.paper.SensorWord(PaperPath::Clock::now()));
  PutBe16(data, 4, state.paper.mainMotorSpeed);
  data[6] = state.paper.lamps;
  data[7] = state.paper.outputBits;
  data.resize(length);
  return data;
}

std::vector<uint8_t> ControlActuators(DeviceState& state, const Command& command) {
  const uint32_t length = command.TransferLength();
  // The 1-byte form sets only the lamps and resets lampMode to 0; the 5-byte form also takes
  // lampMode from its third byte.
  Require(length == 5 || length == 1, sense::kInvalidCdb);
  auto data = command.DataOut(length);
  // Only the bits in 77h are stored; the rest of the byte is dropped.
  state.paper.lamps = data[0] & 0x77;
  state.paper.lampMode = length == 5 ? data[2] : 0;
  return Nothing();
}

std::vector<uint8_t> Control54(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 1);
  const uint8_t value = command.DataOut(1)[0];
  // Values 0, 1 and 2 are accepted.
  Require(value <= 2, sense::kInvalidParameterField);
  state.info.control54 = value;
  return Nothing();
}

std::vector<uint8_t> PickMotor(DeviceState& state, const Command& command) {
  const uint32_t length = command.TransferLength();
  Require(length == 3 || length == 8, sense::kInvalidCdb);
  auto data = command.DataOut(length);
  auto& paper = state.paper;
  // Three bytes switch the pick motor, and any nonzero 16-bit value turns it on. Eight bytes carry
  // a jog sub-code in the first byte and, for 11h, a big-endian speed at bytes 2-3.
  if (length == 3) {
    paper.pickMotorOn = GetBe16(data, 0) != 0;
    paper.pickMotorFlags = data[2];
  } else if (data[0] == 0x11) {  // jog start at the given speed
    paper.jogSpeed = GetBe16(data, 2);
  } else if (data[0] == 0x12) {  // jog stop
    paper.jogSpeed = 0;
  } else {
    throw CheckCondition{sense::kInvalidParameterField};
  }
  // Called for every accepted form, so the motor start time is set when the first motor starts and
  // cleared when the last one stops.
  paper.NoteMotorChange(PaperPath::Clock::now());
  return Nothing();
}

std::vector<uint8_t> OutputBitsOrFlatbed(DeviceState& state, const Command& command) {
  const uint32_t length = command.TransferLength();
  Require(length == 1 || length == 3, sense::kInvalidCdb);
  auto data = command.DataOut(length);
  // The length picks the target: 1 byte sets the output bits, 3 bytes switch the flatbed motor and
  // store its flag byte.
  if (length == 1) {
    state.paper.outputBits = data[0];
  } else {
    state.paper.flatbedMotorOn = GetBe16(data, 0) != 0;
    state.paper.flatbedMotorFlags = data[2];
  }
  return Nothing();
}

std::vector<uint8_t> OneByteSwitch(const Command& command, bool& target) {
  RequireTransferLength(command, 1);
  const uint8_t value = command.DataOut(1)[0];
  // Only 0 or 1 are accepted; any other value is an invalid parameter rather than being treated as
  // true.
  Require(value <= 1, sense::kInvalidParameterField);
  target = value != 0;
  return Nothing();
}

std::vector<uint8_t> OneByteRead(const Command& command, uint8_t value) {
  RequireTransferLength(command, 1);
  return {value};
}

std::vector<uint8_t> Imprinter(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 1);
  // The length is checked before installation, so a wrong length on a device without an imprinter
  // reports the CDB error first.
  const uint8_t action = command.DataOut(1)[0];
  Require(state.info.imprinterInstalled, sense::kCommandSequence);
  // Action 1 counts a flush and 15 a discharge; any other value is rejected.
  if (action == 1) {
    ++state.info.imprinterFlushes;
  } else if (action == 15) {
    ++state.info.imprinterDischarges;
  } else {
    throw CheckCondition{sense::kInvalidParameterField};
  }
  return Nothing();
}

std::vector<uint8_t> ImprinterPresence(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 10);
  std::vector<uint8_t> data(10, 0);
  const auto& info = state.info;
  // The version byte reads 0 when no imprinter is installed. Byte 2 bit 80h flags it missing, and
  // byte 3 bit 20h is set when either the imprinter or its head is absent.
  data[0] = info.imprinterInstalled ? info.imprinterVersion : 0;
  if (!info.imprinterInstalled) data[2] |= 0x80;
  if (!info.imprinterInstalled || !info.imprinterHeadDetected) data[3] |= 0x20;
  return data;
}

std::vector<uint8_t> StoreVendorByte(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 1);
  // The destination index comes from byte 2 of the command, not from the data; the stored value is
  // the single data-out byte.
  state.info.vendorBytes[command.Byte(2)] = command.DataOut(1)[0];
  return Nothing();
}

}  // namespace

void MechanismCommands::Register(CommandDispatcher& dispatcher) {
  dispatcher.RegisterSub(kVendor, 0x50, DriveMotor);
  dispatcher.RegisterSub(kVendor, 0x52, ReadSensorStatus);
  dispatcher.RegisterSub(kVendor, 0x53, ControlActuators);
  dispatcher.RegisterSub(kVendor, 0x54, Control54);
  dispatcher.RegisterSub(kVendor, 0x5E, PickMotor);
  dispatcher.RegisterSub(kVendor, 0x5F, OutputBitsOrFlatbed);
  // The switch and read handlers pair up on one flag each: C9h writes and DBh reads the adjust
  // mode, CEh writes and CDh reads the fan.
  dispatcher.RegisterSub(kVendor, 0xC9, [](DeviceState& s, const Command& c) {
    return OneByteSwitch(c, s.info.dfdAdjustMode);
  });
  dispatcher.RegisterSub(kVendor, 0xCE, [](DeviceState& s, const Command& c) { return OneByteSwitch(c, s.paper.fanOn); });
  dispatcher.RegisterSub(kVendor, 0xCD, [](DeviceState& s, const Command& c) {
    return OneByteRead(c, s.paper.fanOn ? 1 : 0);
  });
  dispatcher.RegisterSub(kVendor, 0xDB, [](DeviceState& s, const Command& c) {
    return OneByteRead(c, s.info.dfdAdjustMode ? 1 : 0);
  });
  dispatcher.RegisterSub(kVendor, 0xDC, StoreVendorByte);
  dispatcher.RegisterSub(kVendor, 0xCC, Imprinter);
  dispatcher.RegisterSub(kVendor, 0xD6, ImprinterPresence);
}

}  // namespace sim
