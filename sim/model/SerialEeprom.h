#pragma once
// A 93C46-style three-wire serial EEPROM organised as 128 words of 16 bits (256 bytes),
// driven pin by pin. Protocol (chip select high, data latched on the rising clock edge):
// zeros before the start bit are ignored; start bit 1; two opcode bits; eight address bits;
// then data. READ (10) answers a dummy 0 on the last address edge and then D15..D0 on the
// following rising edges, going on to the next word as long as the clock runs. WRITE (01)
// and ERASE (11) need a preceding EWEN (00 11xxxxxx); EWDS is 00 00xxxxxx, ERAL 00 10xxxxxx,
// WRAL 00 01xxxxxx plus 16 data bits. Word w holds bytes 2w (high) and 2w+1 (low).
#include <array>
#include <cstddef>
#include <cstdint>

namespace sim {

class SerialEeprom {
public:
  static constexpr size_t kSize = 256;

  SerialEeprom();

  void SetPins(bool chipSelect, bool clock, bool dataIn);
  bool DataOut() const { return dataOut_; }

  uint8_t Byte(size_t index) const { return bytes_.at(index); }
  void SetByte(size_t index, uint8_t value) { bytes_.at(index) = value; }
  const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
  void SetBytes(const std::array<uint8_t, kSize>& bytes) { bytes_ = bytes; }

  // Power cycle: the interface forgets any half-shifted command, writes are disabled.
  void PowerOn();

private:
  enum class Phase { kIdle, kWaitStart, kCommand, kReadOut, kDataIn };
  void OnRisingEdge(bool dataIn);
  void Decode();
  uint16_t Word(size_t word) const;
  void SetWord(size_t word, uint16_t value);

  std::array<uint8_t, kSize> bytes_{};
  bool chipSelect_ = false;
  bool clock_ = false;
  bool dataOut_ = true;
  bool writeEnabled_ = false;
  Phase phase_ = Phase::kIdle;
  uint32_t shift_ = 0;
  int bitsShifted_ = 0;
  uint8_t opcode_ = 0;
  uint8_t address_ = 0;
  int readBit_ = 0;
};

}  // namespace sim
