/*
 * Implements the adjustment commands as handlers that read or change the shared DeviceState and
 * are bound to opcodes in Register. Each handler first checks the transfer length or CDB fields
 * and fails with check-condition sense. It then returns the data-in bytes, or an empty vector for
 * commands that only write. Records are fixed-size arrays in the adjustment store and are copied
 * whole. Sensor and analog reads are computed from the paper path at the current double-feed
 * emitter level, so setting parameter 51h changes what later reads return.
 */
#include "model/AdjustmentCommands.h"

#include <algorithm>
#include <cmath>

#include "model/ByteOrder.h"
#include "model/CommandDispatcher.h"
#include "model/DeviceState.h"
#include "model/HandlerSupport.h"

namespace sim {

namespace {

constexpr uint8_t kVendor = 0xFF;
constexpr uint8_t kAdjustQualifier = 0x03;
constexpr size_t kWaveLength = 1024;

// The transfer length must equal the record size exactly, and the whole array is returned.
template <size_t N>
std::vector<uint8_t> ReadRecord(const Command& command, const std::array<uint8_t, N>& record) {
  RequireTransferLength(command, N);
  return {record.begin(), record.end()};
}

// Copies exactly N data-out bytes over the record once the transfer length matches N.
template <size_t N>
void WriteRecord(const Command& command, std::array<uint8_t, N>& record) {
  RequireTransferLength(command, N);
  auto data = command.DataOut(N);
  std::copy(data.begin(), data.end(), record.begin());
}

std::vector<uint8_t> ReadAdjustData(DeviceState& state, const Command& command) {
  // CDB byte 5 must carry qualifier 03h, both when adjust data is read and when it is written.
  Require(command.Byte(5) == kAdjustQualifier, sense::kInvalidCdb);
  return ReadRecord(command, state.adjust.adjustData);
}

std::vector<uint8_t> WriteAdjustData(DeviceState& state, const Command& command) {
  Require(command.Byte(5) == kAdjustQualifier, sense::kInvalidCdb);
  RequireTransferLength(command, AdjustmentStore::kAdjustDataSize);
  auto data = command.DataOut(AdjustmentStore::kAdjustDataSize);
  // LED drive values beyond the 13-bit DAC are refused as a whole record.
  for (size_t at : {8, 10, 12, 28, 30, 32}) {
    Require(GetBe16(data, at) <= AdjustmentStore::kMaxLedDrive, sense::kInvalidParameterField);
  }
  // The copy comes after every LED check, so a refused record leaves the stored one untouched.
  std::copy(data.begin(), data.end(), state.adjust.adjustData.begin());
  return {};
}

// The light data's first 40 bytes are an adjust data record (the values the sensor monitor
// saves): a record that a device could load becomes the adjustment in use at once.
std::vector<uint8_t> SaveLightAdjustData(DeviceState& state, const Command& command) {
  WriteRecord(command, state.adjust.lightAdjustData);
  std::span<const uint8_t> record(state.adjust.lightAdjustData.data(), AdjustmentStore::kAdjustDataSize);
  // An all-zero record, or one with an LED level above 8191 at any of the six offsets, is kept
  // only in the light adjust data.
  const bool empty = std::all_of(record.begin(), record.end(), [](uint8_t b) { return b == 0; });
  bool loadable = !empty;
  for (size_t at : {8, 10, 12, 28, 30, 32}) loadable = loadable && GetBe16(record, at) <= AdjustmentStore::kMaxLedDrive;
  if (loadable) std::copy(record.begin(), record.end(), state.adjust.adjustData.begin());
  return {};
}

std::vector<uint8_t> WriteE9(DeviceState& state, const Command& command) {
  // The parameter from CDB bytes 4 and 5 and the whole data-out block are stored in state.info
  // without any checks.
  state.info.lastE9Parameter = command.Get16(4);
  state.info.lastE9Block = Bytes(command.DataOut(command.TransferLength()));
  return {};
}

std::vector<uint8_t> ReadAnalogDump(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 32);
  // The analog front end's registers as the firmware last loaded them.
  std::vector<uint8_t> registers(32, 0);
  const auto& adjust = state.adjust.adjustData;
  for (size_t i = 0; i < 3; ++i) {
    registers[i] = adjust[i];
    registers[3 + i] = adjust[4 + i];
    registers[6 + i] = adjust[20 + i];
    registers[9 + i] = adjust[24 + i];
  }
  registers[12] = state.paper.lamps;
  registers[13] = state.paper.lampMode;
  registers[14] = 0x5A;  // configuration: 12-bit output, three channels
  registers[15] = 0x01;
  return registers;
}

std::vector<uint8_t> ReadScaleRate(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 2);
  std::vector<uint8_t> data(2);
  // The scale rate is read from service page 1, not from the adjustment store.
  PutBe16(data, 0, state.pages.Get16(1, ServicePages::kScaleRate));
  return data;
}

std::vector<uint8_t> WriteScaleRate(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 2);
  state.pages.Set16(1, ServicePages::kScaleRate, GetBe16(command.DataOut(2), 0));
  return {};
}

// The selector in CDB bytes 4 and 5 picks the set. An unknown selector (size 0), or any transfer
// length other than the set's size, is refused; for example, selector 0200h accepts only 36. The
// returned reference points into registSets, whose three sets the store creates up front.
std::vector<uint8_t>& RegistSet(DeviceState& state, const Command& command) {
  const size_t size = AdjustmentStore::RegistSetSize(command.Get16(4));
  Require(size != 0 && command.TransferLength() == size, sense::kInvalidCdb);
  return state.adjust.registSets[command.Get16(4)];
}

std::vector<uint8_t> ReadRegistData(DeviceState& state, const Command& command) {
  return RegistSet(state, command);
}

std::vector<uint8_t> WriteRegistData(DeviceState& state, const Command& command) {
  auto& set = RegistSet(state, command);
  // Reading exactly set.size() bytes keeps the stored set at its fixed size.
  set = Bytes(command.DataOut(set.size()));
  return {};
}

std::vector<uint8_t> Word(uint16_t value) {
  std::vector<uint8_t> data(2);
  PutBe16(data, 0, value);
  return data;
}

std::vector<uint8_t> ReadFeedSensorReference(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 2);
  return Word(state.adjust.feedSensorInitial);
}

std::vector<uint8_t> WriteFeedSensorInitial(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 2);
  state.adjust.feedSensorInitial = GetBe16(command.DataOut(2), 0);
  return {};
}

std::vector<uint8_t> ReadFeedSensorCurrent(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 2);
  // The current feed sensor value is one ADC channel, taken at the current emitter level.
  return Word(state.paper.AdcChannels(state.adjust.lightSetting)[PaperPath::kAdcFeedChannel]);
}

std::vector<uint8_t> ReadSensorValues(DeviceState& state, const Command& command) {
  RequireTransferLength(command, PaperPath::kAdcChannels);
  auto channels = state.paper.AdcChannels(state.adjust.lightSetting);
  return {channels.begin(), channels.end()};
}

std::vector<uint8_t> ReadAnalogData(DeviceState& state, const Command& command) {
  RequireTransferLength(command, PaperPath::kAnalogBlockSize);
  auto block = state.paper.AnalogBlock(state.adjust.lightSetting);
  return {block.begin(), block.end()};
}

// The ultrasonic receiver's last burst: a decaying carrier around mid-scale whose strength
// is the received level (emitter setting, one sheet, two sheets).
std::vector<uint8_t> DoubleFeedWave(const DeviceState& state) {
  std::vector<uint8_t> wave(kWaveLength);
  // Analog block byte 7 sets the peak. A byte of 100 gives an amplitude of 90, so at i = 4 (sine
  // peak, envelope about 0.987) the sample is about 128 + 89, plus jitter.
  const double amplitude = 0.9 * state.paper.AnalogBlock(state.adjust.lightSetting)[7];
  // A 64-bit linear congruential generator seeded from state.seed makes the jitter repeat for the
  // same seed and emitter setting.
  uint64_t noise = state.seed * 6364136223846793005ull + 1442695040888963407ull;
  for (size_t i = 0; i < kWaveLength; ++i) {
    noise = noise * 6364136223846793005ull + 1442695040888963407ull;
    // Bits 33 and up, taken modulo 7, give jitter from −3 to +3.
    const double jitter = static_cast<double>((noise >> 33) % 7) - 3.0;
    const double envelope = std::exp(-static_cast<double>(i) / 300.0);
    // One carrier period spans 16 samples, and the envelope falls to about 1/e after 300 samples.
    const double value = 128.0 + amplitude * envelope * std::sin(2.0 * M_PI * static_cast<double>(i) / 16.0) + jitter;
    wave[i] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
  }
  return wave;
}

std::vector<uint8_t> ParameterAccess(DeviceState& state, const Command& command) {
  // CDB bytes 4 and 5 select the parameter. Each case demands its exact transfer length, and any
  // other parameter is refused as an invalid CDB.
  const uint16_t parameter = command.Get16(4);
  const uint32_t length = command.TransferLength();
  switch (parameter) {
    case 0x50:
      Require(length == 1, sense::kInvalidCdb);
      return {state.adjust.lightSetting};
    case 0x51:
      Require(length == 1, sense::kInvalidCdb);
      // The new emitter level feeds every later analog, sensor and wave read.
      state.adjust.lightSetting = command.DataOut(1)[0];
      return {};
    case 0xAA: {
      Require(length == 4, sense::kInvalidCdb);
      std::vector<uint8_t> data(4);
      PutBe32(data, 0, state.adjust.delay);
      return data;
    }
    case 0xAB:
      Require(length == 4, sense::kInvalidCdb);
      state.adjust.delay = GetBe32(command.DataOut(4), 0);
      return {};
    case 0xFF:
      Require(length == kWaveLength, sense::kInvalidCdb);
      return DoubleFeedWave(state);
    default:
      throw CheckCondition{sense::kInvalidCdb};
  }
}

}  // namespace

// E0h, E1h and E9h are bound as opcodes of their own; all the others are sub-commands of vendor
// opcode FFh.
void AdjustmentCommands::Register(CommandDispatcher& dispatcher) {
  dispatcher.Register(0xE0, ReadAdjustData);
  dispatcher.Register(0xE1, WriteAdjustData);
  dispatcher.Register(0xE9, WriteE9);
  dispatcher.RegisterSub(kVendor, 0x10, ReadAnalogDump);
  dispatcher.RegisterSub(kVendor, 0x1E, [](DeviceState& s, const Command& c) {
    return ReadRecord(c, s.adjust.lightAdjustData);
  });
  dispatcher.RegisterSub(kVendor, 0x1F, SaveLightAdjustData);
  dispatcher.RegisterSub(kVendor, 0x20, [](DeviceState& s, const Command& c) { return ReadRecord(c, s.adjust.dfdData); });
  dispatcher.RegisterSub(kVendor, 0x21, [](DeviceState& s, const Command& c) {
    WriteRecord(c, s.adjust.dfdData);
    return std::vector<uint8_t>{};
  });
  dispatcher.RegisterSub(kVendor, 0x29, ReadAnalogData);
  dispatcher.RegisterSub(kVendor, 0x43, ReadScaleRate);
  dispatcher.RegisterSub(kVendor, 0x44, WriteScaleRate);
  dispatcher.RegisterSub(kVendor, 0x47, ReadRegistData);
  dispatcher.RegisterSub(kVendor, 0x48, WriteRegistData);
  dispatcher.RegisterSub(kVendor, 0x4D, ReadFeedSensorReference);
  dispatcher.RegisterSub(kVendor, 0x4E, WriteFeedSensorInitial);
  dispatcher.RegisterSub(kVendor, 0x4F, ReadFeedSensorCurrent);
  dispatcher.RegisterSub(kVendor, 0x55, ReadSensorValues);
  dispatcher.RegisterSub(kVendor, 0x80, ParameterAccess);
}

}  // namespace sim
