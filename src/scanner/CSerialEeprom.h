#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

class CScanner;

// The scanner's serial configuration EEPROM (256 bytes, 16-bit words), read by driving its
// select, clock and data lines through a port register in the scanner's memory map: every
// edge is a read-modify-write of the register followed by a pause, so a whole read takes
// minutes with the real pause. Failures of the memory commands arrive as CCmdError.
class CSerialEeprom {
public:
  static constexpr uint32_t kPortAddress = 0xFFF0B004;
  static constexpr uint32_t kChipSelect = 0x80;
  static constexpr uint32_t kClock = 0x40;
  static constexpr uint32_t kDataIn = 0x20;   // to the EEPROM
  static constexpr uint32_t kDataOut = 0x10;  // from the EEPROM
  static constexpr size_t kSize = 256;
  // The RAM copy the firmware keeps of the EEPROM contents.
  static constexpr uint32_t kWindowStart = 0x30018DE8;
  static constexpr std::chrono::milliseconds kEdgePause{10};

  using Pause = std::function<void()>;

  // The default pause sleeps kEdgePause; tests pass a shorter one.
  explicit CSerialEeprom(CScanner& scanner, Pause pause = {});

  // The word at a byte address (0 to 255; the word address is half of it).
  uint16_t ReadWord(uint8_t byteAddress);
  // Bytes start .. start + length - 1: an even address gives the high byte then the low
  // byte of its word, an odd one the low byte. False (nothing read) when length is 0 or
  // the range passes byte 255.
  bool ReadRange(size_t start, uint8_t* buffer, size_t length);
  // FFh into every byte of the firmware's copy.
  void EraseWindow();

private:
  void SetBit(uint32_t bit);
  void ClearBit(uint32_t bit);
  void SendBit(bool one);
  void SendByte(uint8_t value);
  bool ReceiveBit();
  uint16_t ReceiveWord();

  CScanner& scanner_;
  Pause pause_;
};
