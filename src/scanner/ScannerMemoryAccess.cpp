/*
 * Reads and writes 1-, 2- and 4-byte values in the scanner's address space through
 * CScanner::ReadMemory and CScanner::WriteMemory. Values are assembled from or split into bytes
 * with the most significant byte first. A block read copies the device's reply straight into the
 * caller's buffer.
 */
#include "scanner/ScannerMemoryAccess.h"

#include "device/CMsgBuffer.h"
#include "scanner/CScanner.h"

namespace {

uint32_t ReadBigEndian(CScanner& scanner, uint32_t address, size_t width) {
  CMsgBuffer data = scanner.ReadMemory(address, width);
  uint32_t value = 0;
  // Each new byte is shifted in below the earlier ones, so the reply bytes 12h 34h give 1234h;
  // width must be 1 to 4 for the result to fit.
  for (size_t i = 0; i < width; ++i) value = value << 8 | data.Get8(i);
  return value;
}

void WriteBigEndian(CScanner& scanner, uint32_t address, uint32_t value, size_t width) {
  uint8_t bytes[4] = {};
  // The most significant byte goes first: 1234h with width 2 gives bytes[0] = 12h and bytes[1] =
  // 34h; the array holds at most 4 bytes.
  for (size_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
  scanner.WriteMemory(address, bytes, width);
}

}  // namespace

void ReadMemoryBlock(CScanner& scanner, uint32_t address, CByteArray& buffer) {
  // An empty buffer returns at once without sending a READ MEMORY command.
  if (buffer.IsEmpty()) return;
  CMsgBuffer data = scanner.ReadMemory(address, buffer.GetSize());
  buffer.Vector() = data.Vector();
}

uint8_t ReadMemoryByte(CScanner& scanner, uint32_t address) {
  return static_cast<uint8_t>(ReadBigEndian(scanner, address, 1));
}

uint16_t ReadMemoryWord(CScanner& scanner, uint32_t address) {
  return static_cast<uint16_t>(ReadBigEndian(scanner, address, 2));
}

uint32_t ReadMemoryDword(CScanner& scanner, uint32_t address) { return ReadBigEndian(scanner, address, 4); }

void WriteMemoryByte(CScanner& scanner, uint32_t address, uint8_t value) {
  WriteBigEndian(scanner, address, value, 1);
}

void WriteMemoryWord(CScanner& scanner, uint32_t address, uint16_t value) {
  WriteBigEndian(scanner, address, value, 2);
}

void WriteMemoryDword(CScanner& scanner, uint32_t address, uint32_t value) {
  WriteBigEndian(scanner, address, value, 4);
}
