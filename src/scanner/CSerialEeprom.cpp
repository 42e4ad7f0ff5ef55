/*
 * Reads the serial EEPROM by toggling its lines in a port register reached through the scanner's
 * memory commands: SetBit and ClearBit rewrite the register with one bit changed, SendBit and
 * ReceiveBit pulse the clock, and ReadWord frames one read command with chip select. ReadRange
 * builds its bytes from whole-word reads, and EraseWindow touches only the firmware's RAM copy.
 */
#include "scanner/CSerialEeprom.h"

#include <thread>

#include "scanner/ScannerMemoryAccess.h"

namespace {
// Start bit and read opcode in one byte.
constexpr uint8_t kReadCommand = 0x06;
}  // namespace

CSerialEeprom::CSerialEeprom(CScanner& scanner, Pause pause) : scanner_(scanner), pause_(std::move(pause)) {
  if (!pause_) pause_ = [] { std::this_thread::sleep_for(kEdgePause); };
}

void CSerialEeprom::SetBit(uint32_t bit) {
  WriteMemoryDword(scanner_, kPortAddress, ReadMemoryDword(scanner_, kPortAddress) | bit);
}

void CSerialEeprom::ClearBit(uint32_t bit) {
  WriteMemoryDword(scanner_, kPortAddress, ReadMemoryDword(scanner_, kPortAddress) & ~bit);
}

void CSerialEeprom::SendBit(bool one) {
  // The data line changes only while the clock is low, so the EEPROM latches it on the following
  // rising edge.
  ClearBit(kClock);
  pause_();
  if (one) {
    SetBit(kDataIn);
  } else {
    ClearBit(kDataIn);
  }
  SetBit(kClock);
  pause_();
}

void CSerialEeprom::SendByte(uint8_t value) {
  for (int bit = 7; bit >= 0; --bit) SendBit(((value >> bit) & 1) != 0);
}

bool CSerialEeprom::ReceiveBit() {
  ClearBit(kClock);
  pause_();
  SetBit(kClock);
  pause_();
  return (ReadMemoryDword(scanner_, kPortAddress) & kDataOut) != 0;
}

uint16_t CSerialEeprom::ReceiveWord() {
  uint16_t word = 0;
  // Bits arrive most significant first, each shifted in from the right.
  for (int i = 0; i < 16; ++i) word = static_cast<uint16_t>(word << 1 | (ReceiveBit() ? 1 : 0));
  return word;
}

uint16_t CSerialEeprom::ReadWord(uint8_t byteAddress) {
  SetBit(kChipSelect);
  pause_();
  SendByte(kReadCommand);
  // The EEPROM addresses words, so byte address 7 selects word 3.
  SendByte(static_cast<uint8_t>(byteAddress / 2));
  const uint16_t word = ReceiveWord();
  ClearBit(kChipSelect);
  pause_();
  return word;
}

bool CSerialEeprom::ReadRange(size_t start, uint8_t* buffer, size_t length) {
  // Comparing length with kSize - start keeps start + length from wrapping around.
  if (length == 0 || start > kSize || length > kSize - start) return false;
  size_t out = 0;
  // Example: start 3 and length 3 read word 1 for its low byte, then word 2 for both of its bytes,
  // giving three bytes from two word reads.
  for (size_t i = start; i < start + length;) {
    const uint16_t word = ReadWord(static_cast<uint8_t>(i));
    if (i % 2 == 0) {
      buffer[out++] = static_cast<uint8_t>(word >> 8);
      // The low byte belongs to the range only when it does not end on the high one.
      if (i + 1 < start + length) buffer[out++] = static_cast<uint8_t>(word);
      i += 2;
    } else {
      buffer[out++] = static_cast<uint8_t>(word);
      i += 1;
    }
  }
  return true;
}

void CSerialEeprom::EraseWindow() {
  for (uint32_t i = 0; i < kSize; ++i) WriteMemoryByte(scanner_, kWindowStart + i, 0xFF);
}
