// The scanner's standard and data-type commands: inquiry, windows and scans, READ/SEND data
// types, flash and memory access, and the few vendor operation codes outside the FFh family.
#include <stdexcept>

#include <fmt/format.h>

#include "device/CCDB_Read.h"
#include "device/CCDB_SetWindow.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// READ (28h) / SEND (2Ah) data type codes.
constexpr uint8_t kDataImage = 0x00;
constexpr uint8_t kDataSensor16 = 0x80;
constexpr uint8_t kDataDescriptorId = 0x84;
constexpr uint8_t kDataFlag8B = 0x8B;
constexpr uint8_t kDataServicePage = 0x8C;
constexpr uint8_t kData99 = 0x99;
constexpr uint8_t kDataEjectBusy = 0xA1;

constexpr uint8_t kOpSend = 0x2A;

// Every length travels in a 24-bit field, so anything beyond CScanner::kMaxTransferLength throws
// std::length_error before a command is sent.
void CheckTransferLength(size_t length) {
  if (length > CScanner::kMaxTransferLength)
    throw std::length_error(fmt::format("transfer of {} bytes does not fit a 24-bit length", length));
}

// A 10-byte READ or SEND of one data type: 28/2A 00 type 00 00 qualifier t t t 00.
CCDB DataTypeBlock(uint8_t opcode, uint8_t dataType, uint8_t qualifier, size_t length) {
  // For example, service page qualifier q with 128 bytes gives 28 00 8C 00 00 q 00 00 80 00.
  CheckTransferLength(length);
  static constexpr uint8_t kTemplate[10] = {};
  CCDB block(kTemplate, sizeof kTemplate);
  block.Set8(0, opcode);
  block.Set8(2, dataType);
  block.Set8(5, qualifier);
  block.Set24(6, static_cast<uint32_t>(length));
  return block;
}

// 2C/2D/2E/3B/3C: the address in bytes 2-5, the length in bytes 6-8.
CCDB AddressBlock(uint8_t opcode, uint32_t address, size_t length) {
  // Erasing passes length 0, so the same layout serves commands with no data phase.
  CheckTransferLength(length);
  static constexpr uint8_t kTemplate[10] = {};
  CCDB block(kTemplate, sizeof kTemplate);
  block.Set8(0, opcode);
  block.Set32(2, address);
  block.Set24(6, static_cast<uint32_t>(length));
  return block;
}

// Pixels at a resolution in the window record's unit, 1/1200 inch.
uint32_t ToWindowUnits(int32_t pixels, uint16_t resolution) {
  // A zero resolution yields 0 instead of dividing by zero.
  if (resolution == 0) return 0;
  // The product is formed in 64 bits so large pixel counts cannot overflow: 300 pixels at 300 dpi
  // give 300 × 1200 / 300 = 1200.
  return static_cast<uint32_t>(int64_t{pixels} * 1200 / resolution);
}

}  // namespace

void CScanner::TestUnitReady() {
  static constexpr uint8_t kBlock[6] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  NoData(CCDB(kBlock, sizeof kBlock));
}

// The allocation length in byte 4 replaces the template's 30h, and the reply buffer is sized to
// match.
CMsgBuffer CScanner::Inquiry(uint8_t length) {
  static constexpr uint8_t kBlock[6] = {0x12, 0x00, 0x00, 0x00, 0x30, 0x00};
  CCDB block(kBlock, sizeof kBlock);
  block.Set8(4, length);
  CMsgBuffer data(length);
  ReadData(block, data);
  return data;
}

// Byte 1 = 01h asks for vital product data and byte 2 selects page F0h; the caller's length
// replaces 1Eh.
CMsgBuffer CScanner::InquiryVendorPage(uint8_t length) {
  static constexpr uint8_t kBlock[6] = {0x12, 0x01, 0xF0, 0x00, 0x1E, 0x00};
  CCDB block(kBlock, sizeof kBlock);
  block.Set8(4, length);
  CMsgBuffer data(length);
  ReadData(block, data);
  return data;
}

// This is a 12-byte MODE SELECT parameter list: a 4-byte header, then page 03h with length 6,
// carrying the units per inch at bytes 8-9.
void CScanner::SetMeasurementUnit(uint16_t unitsPerInch) {
  static constexpr uint8_t kBlock[6] = {0x15, 0x10, 0x00, 0x00, 0x0C, 0x00};
  CCDB block(kBlock, sizeof kBlock);
  CMsgBuffer data(12);
  data.Set8(4, 0x03);  // page code
  data.Set8(5, 0x06);  // page length
  data.Set16(8, unitsPerInch);
  WriteData(block, data);
}

// Byte 4 holds the window count, and each data byte names one window. Without windowId, two
// windows send 00 01; with windowId = 3, they send 03 03.
void CScanner::Scan(uint8_t windowCount, std::optional<uint8_t> windowId) {
  if (windowCount < 1 || windowCount > 2) throw std::invalid_argument("a scan names one or two windows");
  static constexpr uint8_t kBlock[6] = {0x1B, 0x00, 0x00, 0x00, 0x01, 0x00};
  CCDB block(kBlock, sizeof kBlock);
  block.Set8(4, windowCount);
  CMsgBuffer data(windowCount);
  for (uint8_t i = 0; i < windowCount; ++i) data.Set8(i, windowId ? *windowId : i);
  WriteData(block, data);
}

// Window id 1 uses the extras of window 1, and any other id uses those of window 0. Positions and
// sizes are converted to 1/1200 inch, and byte 33 is 2 for one sample per pixel and 5 otherwise.
CCDB_SetWindowData CScanner::BuildWindowRecord(uint8_t windowId) const {
  const tagSETTING& r = Record();
  const WindowExtras& extras = GetWindowExtras(windowId == 1 ? 1 : 0);
  CCDB_SetWindowData window;
  window.Set8(8, windowId);
  window.Set16(10, r.xResolution);
  window.Set16(12, r.yResolution);
  window.Set32(14, ToWindowUnits(r.left, r.xResolution));
  window.Set32(18, ToWindowUnits(r.top, r.yResolution));
  window.Set32(22, ToWindowUnits(r.width, r.xResolution));
  window.Set32(26, ToWindowUnits(r.length, r.yResolution));
  window.Set8(33, r.samplesPerPixel == 1 ? 2 : 5);
  window.Set8(34, r.bitsPerSample);
  window.Set8(37, extras.settingByte);
  window.Set8(50, extras.flag ? 8 : 0);
  return window;
}

void CScanner::SetWindow(uint8_t windowId) {
  const CCDB_SetWindowData window = BuildWindowRecord(windowId);
  WriteData(CCDB_SetWindow(), window);
}

// at() throws std::out_of_range for a window index outside windowExtras_.
void CScanner::SetWindowExtras(int window, const WindowExtras& extras) {
  windowExtras_.at(static_cast<size_t>(window)) = extras;
}

const WindowExtras& CScanner::GetWindowExtras(int window) const {
  return windowExtras_.at(static_cast<size_t>(window));
}

void CScanner::ResetWindowExtras() {
  windowExtras_.fill(WindowExtras{});
}

// Returns the number of bytes actually received. A check condition with the ILI flag ends the
// page: a 4096-byte request with residue 1000 leaves 3096 bytes and sets endOfPage_. Any other
// error propagates unchanged.
size_t CScanner::ReadImageData(CMsgBuffer& buffer) {
  const size_t requested = buffer.GetSize();
  CheckTransferLength(requested);
  CCDB_Read block;
  block.Set8(2, kDataImage);
  block.Set24(6, static_cast<uint32_t>(requested));
  try {
    ReadData(block, buffer);
  } catch (const CCmdError& error) {
    if (!error.HasSense() || !error.IsILI()) throw;
    // The page ended inside this buffer: the residue is what did not arrive. A residue
    // beyond the request (a confused device) empties the buffer rather than underflowing.
    const size_t residue = std::min<size_t>(error.GetInformation(), requested);
    buffer.SetSize(requested - residue);
    endOfPage_ = true;
  }
  return buffer.GetSize();
}

CMsgBuffer CScanner::ReadSensorData16() {
  CMsgBuffer data(16);
  ReadData(DataTypeBlock(0x28, kDataSensor16, 0, data.GetSize()), data);
  return data;
}

CMsgBuffer CScanner::ReadDescriptorId() {
  CMsgBuffer data(8);
  ReadData(DataTypeBlock(0x28, kDataDescriptorId, 0, data.GetSize()), data);
  return data;
}

void CScanner::SendDescriptorId(std::span<const uint8_t, 8> id) {
  WriteData(DataTypeBlock(kOpSend, kDataDescriptorId, 0, id.size()), id.data(), id.size());
}

// Only bit 0 of the single returned byte counts.
bool CScanner::ReadFlag8B() {
  CMsgBuffer data(1);
  ReadData(DataTypeBlock(0x28, kDataFlag8B, 0, data.GetSize()), data);
  return (data.Get8(0) & 0x01) != 0;
}

CMsgBuffer CScanner::Read99() {
  CMsgBuffer data(16);
  ReadData(DataTypeBlock(0x28, kData99, 0, data.GetSize()), data);
  return data;
}

bool CScanner::ReadEjectBusy() {
  CMsgBuffer data(1);
  ReadData(DataTypeBlock(0x28, kDataEjectBusy, 0, data.GetSize()), data);
  return (data.Get8(0) & 0x01) != 0;
}

// Reads descriptor ids until one starts with 0, a command fails, or kMaxDrainedEvents reads have
// been made. It returns how many nonzero ids were read, and errors are swallowed.
int CScanner::DrainEvents() {
  int events = 0;
  try {
    for (int i = 0; i < kMaxDrainedEvents; ++i) {
      if (ReadDescriptorId().Get8(0) == 0) break;
      ++events;
    }
  } catch (const CCmdError&) {
    // The device has no more to say.
  }
  return events;
}

void CScanner::ReadServiceData(CPageData& page) {
  // The page is read into a cleared buffer, so a short answer leaves zeros, not old data.
  page.Fill(0);
  // The page's own qualifier goes in byte 5, so each page class selects which service page is
  // transferred.
  ReadData(DataTypeBlock(0x28, kDataServicePage, page.GetQualifier(), page.GetSize()), page);
}

void CScanner::WriteServiceData(const CPageData& page) {
  WriteData(DataTypeBlock(kOpSend, kDataServicePage, page.GetQualifier(), page.GetSize()), page);
}

// Length 0 means this command has no data phase.
void CScanner::EraseFlash(uint32_t address) {
  NoData(AddressBlock(0x2C, address, 0));
}

void CScanner::WriteFlash(uint32_t address, const uint8_t* data, size_t length) {
  WriteData(AddressBlock(0x2D, address, length), data, length);
}

CMsgBuffer CScanner::ReadFlash(uint32_t address, size_t length) {
  CMsgBuffer data(length);
  ReadData(AddressBlock(0x2E, address, length), data);
  return data;
}

// The position code replaces byte 1 of an otherwise zero 10-byte block.
void CScanner::ObjectPosition(uint8_t positionCode) {
  static constexpr uint8_t kBlock[10] = {0x31};
  CCDB block(kBlock, sizeof kBlock);
  block.Set8(1, positionCode);
  NoData(block);
}

CMsgBuffer CScanner::ReadMemory(uint32_t address, size_t length) {
  CMsgBuffer data(length);
  ReadData(AddressBlock(0x3B, address, length), data);
  return data;
}

void CScanner::WriteMemory(uint32_t address, const uint8_t* data, size_t length) {
  WriteData(AddressBlock(0x3C, address, length), data, length);
}

void CScanner::ShadingStart() {
  static constexpr uint8_t kBlock[6] = {0xC2, 0x00, 0x00, 0x00, 0x00, 0x00};
  NoData(CCDB(kBlock, sizeof kBlock));
}

CMsgBuffer CScanner::ShadingStatus() {
  static constexpr uint8_t kBlock[6] = {0xC5, 0x00, 0x00, 0x00, 0x08, 0x00};
  CMsgBuffer data(8);
  ReadData(CCDB(kBlock, sizeof kBlock), data);
  return data;
}

// The 16-bit parameter sits in bytes 4-5 and the 24-bit length in bytes 6-8.
void CScanner::WriteE9(uint16_t parameter, const uint8_t* data, size_t length) {
  CheckTransferLength(length);
  static constexpr uint8_t kBlock[10] = {0xE9};
  CCDB block(kBlock, sizeof kBlock);
  block.Set16(4, parameter);
  block.Set24(6, static_cast<uint32_t>(length));
  WriteData(block, data, length);
}

void CScanner::CommandFE() {
  static constexpr uint8_t kBlock[10] = {0xFE, 0x00, 0x80, 0x22};
  NoData(CCDB(kBlock, sizeof kBlock));
}

// Both output vectors are cleared first, so a count of zero or less returns them empty without any
// command. The request length must fit the 16-bit field at bytes 7-8, or std::length_error is
// thrown before anything is sent.
void CScanner::ReadTimeLog(int count, std::vector<std::string>& times, std::vector<std::string>& codes) {
  times.clear();
  codes.clear();
  if (count <= 0) return;
  const size_t length = static_cast<size_t>(count) * kTimeLogRecordSize;
  if (length > 0xFFFF) throw std::length_error("time log request does not fit a 16-bit length");
  static constexpr uint8_t kBlock[10] = {0xFD, 0x00, 0x80, 0x22};
  CCDB block(kBlock, sizeof kBlock);
  block.Set16(7, static_cast<uint32_t>(length));
  CMsgBuffer data(length);
  ReadData(block, data);
  DecodeTimeLog(data, times, codes);
}

// Appends one time and one code per whole record, so the two vectors stay in step, and a trailing
// partial record is ignored. A record holds the year at bytes 0-1, month to second at bytes 2-6,
// and a zero-ended code from byte 8.
void CScanner::DecodeTimeLog(const CByteArray& data, std::vector<std::string>& times,
                             std::vector<std::string>& codes) {
  const CMsgBuffer records(data.GetData(), data.GetSize());
  for (size_t at = 0; at + kTimeLogRecordSize <= records.GetSize(); at += kTimeLogRecordSize) {
    const uint16_t year = records.Get16(at);
    // A zero year marks an empty slot and is shown as the translated "No Time".
    if (year == 0) {
      times.push_back(Translate("No Time"));
    } else {
      times.push_back(fmt::format("{:04d}/{:02d}/{:02d} {:02d}:{:02d}:{:02d}", year,
                                  records.Get8(at + 2), records.Get8(at + 3), records.Get8(at + 4),
                                  records.Get8(at + 5), records.Get8(at + 6)));
    }
    std::string code;
    for (size_t i = 8; i < kTimeLogRecordSize && records.Get8(at + i) != 0; ++i)
      code.push_back(static_cast<char>(records.Get8(at + i)));
    codes.push_back(code);
  }
}
