/*
 * Builds the standard INQUIRY data and the vendor geometry page from DeviceState, accepts SET
 * MEASUREMENT UNIT and returns the diagnostic code. It registers these handlers along with TEST
 * UNIT READY (00h), which answers with no data. Replies are cut to the allocation length in CDB
 * byte 4.
 */
#include "model/IdentityCommands.h"

#include <algorithm>
#include <string>

#include "model/ByteOrder.h"
#include "model/CommandDispatcher.h"
#include "model/DeviceState.h"
#include "model/HandlerSupport.h"

namespace sim {

namespace {

constexpr uint8_t kScannerDeviceType = 0x06;
constexpr uint8_t kGeometryPage = 0xF0;
constexpr size_t kInquiryDataSize = 48;
constexpr size_t kGeometryPageSize = 48;

void PutText(std::vector<uint8_t>& data, size_t at, size_t width, const std::string& text) {
  // Pads short text with spaces and cuts long text to the field width.
  for (size_t i = 0; i < width; ++i) data[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

std::vector<uint8_t> StandardInquiry(const DeviceState& state) {
  std::vector<uint8_t> data(kInquiryDataSize, 0);
  data[0] = kScannerDeviceType;
  data[2] = 0x02;  // SCSI-2
  data[3] = 0x02;  // response data format
  // The additional length is 48 − 5 = 43 bytes after byte 4.
  data[4] = kInquiryDataSize - 5;
  PutText(data, 8, 8, "OSTRA");
  PutText(data, 16, 16, state.model);
  // Revision gives the application version or the B-prefixed boot loader version; bytes 36–39
  // always carry the boot loader's version.
  PutText(data, 32, 4, state.Revision());
  PutText(data, 36, 4, "B" + state.bootLoaderVersion);
  return data;
}

std::vector<uint8_t> GeometryPage(const DeviceState& state) {
  std::vector<uint8_t> data(kGeometryPageSize, 0);
  data[0] = kScannerDeviceType;
  data[1] = kGeometryPage;
  data[4] = kGeometryPageSize - 5;
  PutBe16(data, 5, DeviceState::kBaseResolution);
  PutBe16(data, 7, 600);  // optical resolution of the sensors
  PutBe16(data, 9, 50);   // lowest resolution
  PutBe16(data, 11, 600); // highest resolution
  // Maximum width and length, big-endian, in 1/1200 inch.
  PutBe32(data, 20, state.MaxWidthUnits());
  PutBe32(data, 24, state.MaxLengthUnits());
  data[28] = 2;  // sides
  data[29] = static_cast<uint8_t>(state.pages.SensorVersion());
  return data;
}

std::vector<uint8_t> Inquiry(DeviceState& state, const Command& command) {
  const bool vitalProductData = (command.Byte(1) & 0x01) != 0;
  const uint8_t page = command.Byte(2);
  // A one-byte allocation: 0 returns no data, and 36 would drop the boot loader version at bytes
  // 36–39.
  const size_t allocation = command.Byte(4);
  if (!vitalProductData) {
    Require(page == 0, sense::kInvalidCdb);
    return CutToAllocation(StandardInquiry(state), allocation);
  }
  // The boot loader knows no vendor pages; the tool takes the failure as boot mode.
  Require(page == kGeometryPage && !state.bootMode, sense::kInvalidCdb);
  return CutToAllocation(GeometryPage(state), allocation);
}

std::vector<uint8_t> SetMeasurementUnit(DeviceState& state, const Command& command) {
  constexpr size_t kParameterLength = 12;
  // Byte 4 must give exactly the 12-byte parameter list before any data is taken.
  Require(command.Byte(4) == kParameterLength, sense::kInvalidCdb);
  auto data = command.DataOut(kParameterLength);
  Require(data[4] == 0x03 && data[5] == 0x06, sense::kInvalidParameterField);
  const uint16_t unitsPerInch = GetBe16(data, 8);
  // Accepts 1 to 1200 units per inch: 300 is taken, while 0 or 2400 is refused.
  Require(unitsPerInch != 0 && unitsPerInch <= DeviceState::kBaseResolution, sense::kInvalidParameterField);
  state.measurementUnit = unitsPerInch;
  return {};
}

std::vector<uint8_t> ReceiveDiagnostic(DeviceState& state, const Command& command) {
  std::vector<uint8_t> data(8, 0);
  // The code goes at bytes 4–7, big-endian; bytes 0–3 stay zero.
  PutBe32(data, 4, state.info.diagnosticCode);
  return CutToAllocation(data, command.Byte(4));
}

}  // namespace

void IdentityCommands::Register(CommandDispatcher& dispatcher) {
  dispatcher.Register(0x00, [](DeviceState&, const Command&) { return std::vector<uint8_t>{}; },
                      Availability::kEverywhere);
  dispatcher.Register(0x12, Inquiry, Availability::kEverywhere);
  dispatcher.Register(0x15, SetMeasurementUnit);
  dispatcher.Register(0x1C, ReceiveDiagnostic);
}

}  // namespace sim
