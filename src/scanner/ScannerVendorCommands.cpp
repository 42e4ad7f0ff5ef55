// The vendor FFh family: FF 00 (sub) (p p p) (t t t) 00, a sub-command in byte 2, a 24-bit
// parameter in bytes 3-5 and the 24-bit length in bytes 6-8.
#include <mutex>
#include <stdexcept>

#include "scanner/CScanner.h"

namespace {

enum : uint8_t {
  kSubAnalogDump = 0x10,
  kSubReadLightAdjust = 0x1E,
  kSubSaveLightAdjust = 0x1F,
  kSubReadDfd = 0x20,
  kSubWriteDfd = 0x21,
  kSubAnalogData = 0x29,
  kSubReadScaleRate = 0x43,
  kSubWriteScaleRate = 0x44,
  kSubReadRegist = 0x47,
  kSubWriteRegist = 0x48,
  kSubFeedSensorReference = 0x4D,
  kSubFeedSensorInitial = 0x4E,
  kSubFeedSensorCurrent = 0x4F,
  kSubDriveMotor = 0x50,
  kSubSensorStatus = 0x52,
  kSubActuators = 0x53,
  kSubSignControl = 0x54,
  kSubSensorValues = 0x55,
  kSubMotorControl = 0x5E,
  kSubOutputBits = 0x5F,
  kSubBoot = 0x65,
  kSubChangeBootMode = 0x66,
  kSubParameter = 0x80,
  kSubReselect = 0xC7,
  kSubDfdAdjustMode = 0xC9,
  kSubImprinter = 0xCC,
  kSubReadByteCD = 0xCD,
  kSubFan = 0xCE,
  kSubPartVersion = 0xCF,
  kSubImprinterPresence = 0xD6,
  kSubReadByteDB = 0xDB,
  kSubWriteByteDC = 0xDC,
  kSubCounterReset = 0xFA,
  kSubFB = 0xFB,
  kSubFC = 0xFC,
  kSubFD = 0xFD,
};

// Parameters of sub-command 80h.
constexpr uint32_t kParameterReadByte = 0x50;
// Sub-command 80h takes one of these parameters in bytes 3-5 to choose which value is read or
// written.
constexpr uint32_t kParameterWriteByte = 0x51;
constexpr uint32_t kParameterReadDelay = 0xAA;
constexpr uint32_t kParameterWriteDelay = 0xAB;

// A part version reply is 24 bytes: the name fills the first 16 and the version the last 8.
constexpr size_t kPartVersionLength = 24;
constexpr size_t kPartNameLength = 16;

// For example, sub 47h with set p and length 6 gives FF 00 47 p p p 00 00 06 00. An over-long
// length or a parameter wider than 24 bits throws before anything is sent.
CCDB VendorBlock(uint8_t sub, uint32_t parameter, size_t length) {
  if (length > CScanner::kMaxTransferLength) throw std::length_error("vendor transfer too long");
  if (parameter > 0xFFFFFF) throw std::invalid_argument("vendor parameter wider than 24 bits");
  static constexpr uint8_t kTemplate[10] = {0xFF};
  CCDB block(kTemplate, sizeof kTemplate);
  block.Set8(2, sub);
  block.Set24(3, parameter);
  block.Set24(6, static_cast<uint32_t>(length));
  return block;
}

// Stops at the first zero byte or after length bytes, so a field filled to the end needs no
// terminator.
std::string ZeroEndedText(const CMsgBuffer& data, size_t offset, size_t length) {
  std::string text;
  for (size_t i = offset; i < offset + length && data.Get8(i) != 0; ++i)
    text.push_back(static_cast<char>(data.Get8(i)));
  return text;
}

// The one output byte of sub-command 5Fh is shared by every part of the program that drives
// an output (clutch, solenoids, ...), so it is changed bit by bit under one lock.
std::mutex g_outputBitsMutex;
// Holds the last byte written through SetOutputBit or ClearOutputBit, not a value read from the
// device. It starts at 0 and is shared by every CScanner object.
uint8_t g_outputBits = 0;

}  // namespace

void CScanner::VendorRead(uint8_t sub, uint32_t parameter, uint8_t* data, size_t length) {
  ReadData(VendorBlock(sub, parameter, length), data, length);
}

void CScanner::VendorWrite(uint8_t sub, uint32_t parameter, const uint8_t* data, size_t length) {
  WriteData(VendorBlock(sub, parameter, length), data, length);
}

// Length 0 sends the sub-command with no data phase.
void CScanner::VendorCommand(uint8_t sub, uint32_t parameter) {
  NoData(VendorBlock(sub, parameter, 0));
}

CMsgBuffer CScanner::ReadAnalogDump() {
  CMsgBuffer data(32);
  VendorRead(kSubAnalogDump, 0, data.GetData(), data.GetSize());
  return data;
}

CCDB_LightAdjMode CScanner::ReadLightAdjustData() {
  CCDB_LightAdjMode record;
  VendorRead(kSubReadLightAdjust, 0, record.GetData(), record.GetSize());
  return record;
}

void CScanner::SaveLightAdjustData(const CCDB_LightAdjMode& record) {
  VendorWrite(kSubSaveLightAdjust, 0, record.GetData(), record.GetSize());
}

CMsgBuffer CScanner::ReadDfdData() {
  CMsgBuffer data(64);
  VendorRead(kSubReadDfd, 0, data.GetData(), data.GetSize());
  return data;
}

// A block of the wrong size throws before any command is sent.
void CScanner::WriteDfdData(const CByteArray& data) {
  if (data.GetSize() != 64) throw std::invalid_argument("the double-feed block is 64 bytes");
  VendorWrite(kSubWriteDfd, 0, data.GetData(), data.GetSize());
}

CMsgBuffer CScanner::ReadAnalogData() {
  CMsgBuffer data(128);
  VendorRead(kSubAnalogData, 0, data.GetData(), data.GetSize());
  return data;
}

uint16_t CScanner::ReadScaleRate() {
  CMsgBuffer data(2);
  VendorRead(kSubReadScaleRate, 0, data.GetData(), data.GetSize());
  return data.Get16(0);
}

void CScanner::WriteScaleRate(uint16_t rate) {
  CMsgBuffer data(2);
  data.Set16(0, rate);
  VendorWrite(kSubWriteScaleRate, 0, data.GetData(), data.GetSize());
}

// Unknown sets throw std::invalid_argument, so ReadRegistData and WriteRegistData fail before
// contacting the device.
size_t CScanner::RegistDataLength(uint16_t set) {
  switch (set) {
    case kRegistSetMain: return 6;
    case kRegistSetExtended: return 36;
    case kRegistSetImprinter: return 4;
    default: throw std::invalid_argument("unknown registration data set");
  }
}

CMsgBuffer CScanner::ReadRegistData(uint16_t set) {
  CMsgBuffer data(RegistDataLength(set));
  VendorRead(kSubReadRegist, set, data.GetData(), data.GetSize());
  return data;
}

void CScanner::WriteRegistData(uint16_t set, const CByteArray& data) {
  if (data.GetSize() != RegistDataLength(set))
    throw std::invalid_argument("registration data of the wrong length for its set");
  VendorWrite(kSubWriteRegist, set, data.GetData(), data.GetSize());
}

uint16_t CScanner::ReadFeedSensorReference() {
  CMsgBuffer data(2);
  VendorRead(kSubFeedSensorReference, 0, data.GetData(), data.GetSize());
  return data.Get16(0);
}

void CScanner::WriteFeedSensorInitial(uint16_t value) {
  CMsgBuffer data(2);
  data.Set16(0, value);
  VendorWrite(kSubFeedSensorInitial, 0, data.GetData(), data.GetSize());
}

uint16_t CScanner::ReadFeedSensorCurrent() {
  CMsgBuffer data(2);
  VendorRead(kSubFeedSensorCurrent, 0, data.GetData(), data.GetSize());
  return data.Get16(0);
}

// Byte 2 carries direction as bit 02h and mode as bit 01h, so direction on with mode off sends
// 02h.
void CScanner::DriveMotor(uint16_t value, bool direction, bool mode) {
  CMsgBuffer data(3);
  data.Set16(0, value);
  data.Set8(2, (direction ? 0x02 : 0) | (mode ? 0x01 : 0));
  VendorWrite(kSubDriveMotor, 0, data.GetData(), data.GetSize());
}

CMsgBuffer CScanner::ReadSensorStatus(size_t length) {
  CMsgBuffer data(length);
  VendorRead(kSubSensorStatus, 0, data.GetData(), data.GetSize());
  return data;
}

// The 5-byte form sets byte 0 and byte 2 only; ControlActuatorsShort sends the same sub-command
// with just the flags byte.
void CScanner::ControlActuators(uint8_t flags, bool flag) {
  CMsgBuffer data(5);
  data.Set8(0, flags);
  data.Set8(2, flag ? 1 : 0);
  VendorWrite(kSubActuators, 0, data.GetData(), data.GetSize());
}

void CScanner::ControlActuatorsShort(uint8_t flags) {
  const uint8_t data = flags;
  VendorWrite(kSubActuators, 0, &data, 1);
}

// Zero maps to 2, a positive argument to 1 and a negative one to 0.
void CScanner::SendSignControl(int argument) {
  const uint8_t data = argument == 0 ? 2 : (argument > 0 ? 1 : 0);
  VendorWrite(kSubSignControl, 0, &data, 1);
}

CMsgBuffer CScanner::ReadSensorValues() {
  CMsgBuffer data(16);
  VendorRead(kSubSensorValues, 0, data.GetData(), data.GetSize());
  return data;
}

void CScanner::SendMotorControl(uint16_t word, uint8_t bits) {
  CMsgBuffer data(3);
  data.Set16(0, word);
  data.Set8(2, bits);
  VendorWrite(kSubMotorControl, 0, data.GetData(), data.GetSize());
}

// Uses the same sub-command 5Eh as SendMotorControl; the 8-byte length distinguishes it from the
// 3-byte form.
void CScanner::SendJogControl(uint8_t code, uint16_t value1, uint16_t value2, uint8_t flag) {
  CMsgBuffer data(8);
  data.Set8(0, code);
  data.Set16(2, value1);
  data.Set16(4, value2);
  data.Set8(7, flag);
  VendorWrite(kSubMotorControl, 0, data.GetData(), data.GetSize());
}

// The lock is held across the command, so two updates cannot interleave and lose a bit. The cache
// changes only after the write succeeds: with 01h cached, bit 04h sends 05h, and a failed write
// keeps 01h.
void CScanner::SetOutputBit(uint8_t bit) {
  std::lock_guard lock(g_outputBitsMutex);
  const auto bits = static_cast<uint8_t>(g_outputBits | bit);
  VendorWrite(kSubOutputBits, 0, &bits, 1);
  g_outputBits = bits;
}

// Clears the bit under the same lock and applies the same rule: the cache is updated only after
// the write succeeds.
void CScanner::ClearOutputBit(uint8_t bit) {
  std::lock_guard lock(g_outputBitsMutex);
  const auto bits = static_cast<uint8_t>(g_outputBits & ~bit);
  VendorWrite(kSubOutputBits, 0, &bits, 1);
  g_outputBits = bits;
}

// Returns the cached byte without asking the device.
uint8_t CScanner::GetOutputBits() {
  std::lock_guard lock(g_outputBitsMutex);
  return g_outputBits;
}

// Writes a 3-byte form to the same sub-command without touching g_outputBits, so the cache can
// then differ from the device.
void CScanner::SendOutputControl(uint16_t word, uint8_t bits) {
  CMsgBuffer data(3);
  data.Set16(0, word);
  data.Set8(2, bits);
  VendorWrite(kSubOutputBits, 0, data.GetData(), data.GetSize());
}

uint8_t CScanner::ReadParameterByte() {
  uint8_t value = 0;
  VendorRead(kSubParameter, kParameterReadByte, &value, 1);
  return value;
}

void CScanner::WriteParameterByte(uint8_t value) {
  VendorWrite(kSubParameter, kParameterWriteByte, &value, 1);
}

uint32_t CScanner::ReadDelay() {
  CMsgBuffer data(4);
  VendorRead(kSubParameter, kParameterReadDelay, data.GetData(), data.GetSize());
  return data.Get32(0);
}

void CScanner::WriteDelay(uint32_t delay) {
  CMsgBuffer data(4);
  data.Set32(0, delay);
  VendorWrite(kSubParameter, kParameterWriteDelay, data.GetData(), data.GetSize());
}

// These three send only their sub-command, with no parameter and no data.
void CScanner::Boot() { VendorCommand(kSubBoot); }
void CScanner::ChangeBootMode() { VendorCommand(kSubChangeBootMode); }
void CScanner::Reselect() { VendorCommand(kSubReselect); }

void CScanner::SetDfdAdjustMode(uint8_t value) { VendorWrite(kSubDfdAdjustMode, 0, &value, 1); }
void CScanner::ImprinterControl(uint8_t value) { VendorWrite(kSubImprinter, 0, &value, 1); }
void CScanner::SetFan(uint8_t value) { VendorWrite(kSubFan, 0, &value, 1); }

uint8_t CScanner::ReadVendorByteCD() {
  uint8_t value = 0;
  VendorRead(kSubReadByteCD, 0, &value, 1);
  return value;
}

uint8_t CScanner::ReadVendorByteDB() {
  uint8_t value = 0;
  VendorRead(kSubReadByteDB, 0, &value, 1);
  return value;
}

void CScanner::WriteVendorByteDC(uint8_t value) { VendorWrite(kSubWriteByteDC, 0, &value, 1); }

// A reply of all zero bytes means the index has no part, and both strings then stay empty.
// Otherwise, name and version are read as zero-ended text from their fixed fields.
PartVersion CScanner::ReadPartVersion(uint16_t index) {
  CMsgBuffer data(kPartVersionLength);
  VendorRead(kSubPartVersion, index, data.GetData(), data.GetSize());
  PartVersion part;
  for (size_t i = 0; i < data.GetSize(); ++i)
    if (data.Get8(i) != 0) part.present = true;
  if (!part.present) return part;
  part.name = ZeroEndedText(data, 0, kPartNameLength);
  part.version = ZeroEndedText(data, kPartNameLength, kPartVersionLength - kPartNameLength);
  return part;
}

CMsgBuffer CScanner::ReadImprinterPresence() {
  CMsgBuffer data(10);
  VendorRead(kSubImprinterPresence, 0, data.GetData(), data.GetSize());
  return data;
}

void CScanner::ResetCounterCommand() { VendorCommand(kSubCounterReset); }
void CScanner::CommandFB() { VendorCommand(kSubFB); }
void CScanner::CommandFC() { VendorCommand(kSubFC); }
void CScanner::CommandFD() { VendorCommand(kSubFD); }
