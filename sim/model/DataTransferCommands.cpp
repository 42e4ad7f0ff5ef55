/*
 * Implements the READ (28h) and SEND (2Ah) handlers for each data type and registers them by the
 * sub-code in byte 2 of the command block. Handlers take lengths and qualifiers from the block
 * through Command and check them with Require, which is given the sense to report. They read or
 * change the scan, paper, info, pages, flash and adjust members of DeviceState. Image reads drive
 * the page lifecycle: a read without an active page fails, and a short read ends the page and
 * ejects a fed sheet. Data types 90h and 91h share the shading handlers, and the table is selected
 * by bytes 2, 4 and 5.
 */
#include "model/DataTransferCommands.h"

#include <algorithm>
#include <tuple>

#include "model/ByteOrder.h"
#include "model/CommandDispatcher.h"
#include "model/DeviceState.h"
#include "model/FlashMap.h"
#include "model/HandlerSupport.h"

namespace sim {

namespace {

constexpr uint8_t kRead = 0x28;
constexpr uint8_t kSend = 0x2A;
// Largest shading table transfer accepted, 1 MiB.
constexpr uint32_t kMaxShadingBytes = 1u << 20;

std::vector<uint8_t> ReadImageData(DeviceState& state, const Command& command) {
  ImageSource* source = state.scan.Source();
  // pageActive is also cleared when there is no source, so later image reads fail the same way.
  if (!state.scan.pageActive || source == nullptr) {
    state.scan.pageActive = false;
    throw CheckCondition{sense::kCommandSequence};
  }
  const uint32_t wanted = command.TransferLength();
  std::vector<uint8_t> data = source->ReadImage(wanted);
  // The source may return more than was asked for, so the data is trimmed to the transfer length.
  if (data.size() > wanted) data.resize(wanted);
  // While a fed page is read, the paper path's moving sheet follows the source's sheet.
  if (state.scan.pageFed) state.paper.moving = source->Sheet();
  if (data.size() < wanted) {
    // End of page: the short transfer is reported with ILI and the residue. A fed sheet
    // runs out past the exit sensor while the eject is reported busy.
    state.scan.pageActive = false;
    if (state.scan.pageFed) {
      state.paper.EjectSheet();
      // The eject stays busy for the number of ReadEjectBusy polls given by the truth, and
      // ejectEnds marks when the eject finishes.
      state.paper.ejectBusyReads = state.truth->ejectBusyReads;
      state.paper.ejectEnds = PaperPath::Clock::now() + PaperPath::kEjectTime;
      state.scan.pageFed = false;
    }
    SenseData endOfPage;
    endOfPage.ili = true;
    // The residue is the shortfall: asking for 1000 bytes and getting 600 gives 400. The 600 bytes
    // still reach the host inside the CheckCondition.
    endOfPage.information = wanted - static_cast<uint32_t>(data.size());
    throw CheckCondition{endOfPage, std::move(data)};
  }
  return data;
}

std::vector<uint8_t> ReadSensorData16(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 16);
  ImageSource* source = state.scan.Source();
  Require(source != nullptr, sense::kCommandSequence);
  auto data = source->ReadSensorData16();
  // Pads with zeros, or trims, so the reply is always exactly 16 bytes.
  data.resize(16, 0);
  return data;
}

std::vector<uint8_t> ReadDescriptorId(DeviceState& state, const Command& command) {
  RequireTransferLength(command, DeviceInfo::kDescriptorSize);
  std::vector<uint8_t> data(DeviceInfo::kDescriptorSize, 0);
  // With no pending event the reply is eight zero bytes. Otherwise the oldest event is returned
  // and removed, so each event is read only once.
  if (!state.info.descriptorEvents.empty()) {
    const auto& event = state.info.descriptorEvents.front();
    std::copy(event.begin(), event.end(), data.begin());
    state.info.descriptorEvents.pop_front();
  }
  return data;
}

std::vector<uint8_t> SendDescriptorId(DeviceState& state, const Command& command) {
  RequireTransferLength(command, DeviceInfo::kDescriptorSize);
  // DataOut rejects the command with parameter list length if the host sent fewer than 8 bytes.
  auto data = command.DataOut(DeviceInfo::kDescriptorSize);
  std::copy(data.begin(), data.end(), state.info.descriptorId.begin());
  // Byte 2 switches the power LED: 2 blinks, 0 steady.
  if (data[2] == 2) state.info.powerLedBlinking = true;
  // Values of byte 2 other than 0 and 2 leave the LED as it was.
  if (data[2] == 0) state.info.powerLedBlinking = false;
  return {};
}

std::vector<uint8_t> ReadAdjustmentPresentFlag(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 1);
  // Bit 0: an adjustment data file is stored in the flash data area.
  uint8_t first[4];
  // Only the first 4 bytes of the area are read. Any byte other than FFh counts as data being
  // present.
  state.flash.Read(FlashMap::kAdjustmentArea, first);
  const bool present = !std::all_of(std::begin(first), std::end(first), [](uint8_t b) { return b == 0xFF; });
  return {static_cast<uint8_t>(present ? 1 : 0)};
}

// Pages addressed by a service data block: qualifier 0 or 1, 128 bytes, or both pages
// from qualifier 0 with 256 bytes.
std::pair<int, int> ServicePageRange(const Command& command) {
  const uint8_t qualifier = command.Byte(5);
  const uint32_t length = command.TransferLength();
  Require(command.Byte(4) == 0 && qualifier <= 1, sense::kInvalidCdb);
  // Length 128 with qualifier 1 selects page 1 only. Length 256 with qualifier 0 selects pages 0
  // and 1. Length 256 with qualifier 1, or any other length, is rejected.
  if (length == ServicePages::kPageSize) return {qualifier, qualifier};
  Require(length == 2 * ServicePages::kPageSize && qualifier == 0, sense::kInvalidCdb);
  return {0, 1};
}

std::vector<uint8_t> ReadServiceData(DeviceState& state, const Command& command) {
  auto [first, last] = ServicePageRange(command);
  std::vector<uint8_t> data;
  for (int page = first; page <= last; ++page) {
    const auto& bytes = state.pages.page(page);
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  return data;
}

std::vector<uint8_t> WriteServiceData(DeviceState& state, const Command& command) {
  auto [first, last] = ServicePageRange(command);
  // The data-out is required to hold the full transfer length, so each page gets its own kPageSize
  // slice. In a two-page write, page 1 takes bytes 128-255.
  auto data = command.DataOut(command.TransferLength());
  for (int page = first; page <= last; ++page) {
    auto source = data.subspan((page - first) * ServicePages::kPageSize, ServicePages::kPageSize);
    std::copy(source.begin(), source.end(), state.pages.page(page).begin());
  }
  return {};
}

std::vector<uint8_t> ReadDoubleFeedValues(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 16);
  std::vector<uint8_t> data(16, 0);
  const auto analog = state.paper.AnalogBlock(state.adjust.lightSetting);
  data[0] = analog[7];  // sonic level
  data[1] = analog[8];  // noise level
  // Firmware before 0.13 put the sensor value at byte 3; later versions moved it to byte 7
  // and report the noise there instead.
  if (!state.runningVersion.empty() && state.runningVersion < "0.13") {
    PutBe16(data, 3, state.paper.dfdSensorValue);
  } else {
    // In the later layout the noise level takes bytes 3-4 and the sensor value moves to bytes 7-8.
    PutBe16(data, 3, analog[8]);
    PutBe16(data, 7, state.paper.dfdSensorValue);
  }
  return data;
}

std::vector<uint8_t> ReadEjectBusy(DeviceState& state, const Command& command) {
  RequireTransferLength(command, 1);
  // Each poll while the count is positive reports busy and uses up one count. With a count of 3,
  // the polls return 1, 1, 1 and then 0.
  if (state.paper.ejectBusyReads > 0) {
    --state.paper.ejectBusyReads;
    return {1};
  }
  return {0};
}

std::tuple<uint8_t, uint8_t, uint8_t> ShadingKey(const Command& command) {
  const uint32_t length = command.TransferLength();
  // The length must be nonzero, even and at most 1 MiB. Byte 5 must be nonzero.
  Require(length > 0 && length % 2 == 0 && length <= kMaxShadingBytes, sense::kInvalidCdb);
  Require(command.Byte(5) != 0, sense::kInvalidCdb);  // resolution / 10
  // Byte 2 is part of the key, so tables sent as data type 90h and 91h are stored separately.
  return {command.Byte(2), command.Byte(4), command.Byte(5)};
}

std::vector<uint8_t> ReadShading(DeviceState& state, const Command& command) {
  auto key = ShadingKey(command);
  auto it = state.adjust.shading.find(key);
  // A table that was never sent fails with command sequence.
  Require(it != state.adjust.shading.end(), sense::kCommandSequence);
  // A read may ask for fewer bytes than are stored and gets the start of the table. Asking for
  // more is rejected.
  Require(command.TransferLength() <= it->second.size(), sense::kInvalidCdb);
  return {it->second.begin(), it->second.begin() + command.TransferLength()};
}

std::vector<uint8_t> SendShading(DeviceState& state, const Command& command) {
  auto key = ShadingKey(command);
  // The stored table is replaced by exactly the bytes sent, so its size becomes the transfer
  // length.
  state.adjust.shading[key] = Bytes(command.DataOut(command.TransferLength()));
  return {};
}

}  // namespace

// None of these registrations pass an Availability, so each uses the default kApplication and is
// rejected in boot mode.
void DataTransferCommands::Register(CommandDispatcher& dispatcher) {
  dispatcher.RegisterSub(kRead, 0x00, ReadImageData);
  dispatcher.RegisterSub(kRead, 0x80, ReadSensorData16);
  dispatcher.RegisterSub(kRead, 0x84, ReadDescriptorId);
  dispatcher.RegisterSub(kRead, 0x8B, ReadAdjustmentPresentFlag);
  dispatcher.RegisterSub(kRead, 0x8C, ReadServiceData);
  dispatcher.RegisterSub(kRead, 0x99, ReadDoubleFeedValues);
  dispatcher.RegisterSub(kRead, 0xA1, ReadEjectBusy);
  dispatcher.RegisterSub(kRead, 0x90, ReadShading);
  dispatcher.RegisterSub(kRead, 0x91, ReadShading);
  dispatcher.RegisterSub(kSend, 0x84, SendDescriptorId);
  dispatcher.RegisterSub(kSend, 0x8C, WriteServiceData);
  dispatcher.RegisterSub(kSend, 0x90, SendShading);
  dispatcher.RegisterSub(kSend, 0x91, SendShading);
}

}  // namespace sim
