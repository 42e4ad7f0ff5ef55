/*
 * Emulates the EEPROM as a state machine driven only through SetPins. Selecting the chip waits for
 * a start bit, then ten bits are shifted in and decoded. READ, WRITE and ERASE are chosen by the
 * opcode; opcode 00 chooses a control by the address's top two bits. The phase then either streams
 * words out or collects 16 data bits. Changes made through the pins take effect only while
 * writeEnabled_ is set, which PowerOn clears.
 */
#include "model/SerialEeprom.h"

namespace sim {

namespace {
constexpr int kCommandBits = 2 + 8;  // opcode and word address
constexpr size_t kWords = SerialEeprom::kSize / 2;
}  // namespace

// An unwritten part reads as all ones, like an erased chip.
SerialEeprom::SerialEeprom() { bytes_.fill(0xFF); }

void SerialEeprom::PowerOn() {
  chipSelect_ = false;
  clock_ = false;
  dataOut_ = true;
  writeEnabled_ = false;
  phase_ = Phase::kIdle;
}

uint16_t SerialEeprom::Word(size_t word) const {
  return static_cast<uint16_t>((bytes_[2 * word] << 8) | bytes_[2 * word + 1]);
}

void SerialEeprom::SetWord(size_t word, uint16_t value) {
  bytes_[2 * word] = static_cast<uint8_t>(value >> 8);
  bytes_[2 * word + 1] = static_cast<uint8_t>(value);
}

void SerialEeprom::SetPins(bool chipSelect, bool clock, bool dataIn) {
  if (!chipSelect) {
    // Deselecting ends any command; the output floats high through its pull-up.
    chipSelect_ = false;
    clock_ = clock;
    phase_ = Phase::kIdle;
    dataOut_ = true;
    return;
  }
  // The select transition only arms the start-bit wait. A rising edge arriving in the same call is
  // still processed below.
  if (!chipSelect_) {
    chipSelect_ = true;
    phase_ = Phase::kWaitStart;
  }
  // Only a low-to-high change latches data, so repeated calls with the clock held high shift
  // nothing.
  const bool rising = clock && !clock_;
  clock_ = clock;
  if (rising) OnRisingEdge(dataIn);
}

void SerialEeprom::OnRisingEdge(bool dataIn) {
  switch (phase_) {
    case Phase::kIdle:
      break;
    case Phase::kWaitStart:
      if (dataIn) {
        phase_ = Phase::kCommand;
        shift_ = 0;
        bitsShifted_ = 0;
      }
      break;
    case Phase::kCommand:
      shift_ = (shift_ << 1) | (dataIn ? 1u : 0u);
      if (++bitsShifted_ == kCommandBits) Decode();
      break;
    case Phase::kReadOut:
      // After D0 readBit_ is -1. The next edge moves to the next word, wrapping 127 to 0, and
      // starts again at D15.
      if (readBit_ < 0) {
        address_ = static_cast<uint8_t>((address_ + 1) % kWords);
        readBit_ = 15;
      }
      dataOut_ = ((Word(address_ % kWords) >> readBit_) & 1u) != 0;
      --readBit_;
      break;
    case Phase::kDataIn:
      shift_ = (shift_ << 1) | (dataIn ? 1u : 0u);
      if (++bitsShifted_ == 16) {
        const uint16_t value = static_cast<uint16_t>(shift_);
        if (writeEnabled_) {
          if (opcode_ == 0x1) {
            SetWord(address_ % kWords, value);
          } else {
            // Any opcode other than 01 that reaches kDataIn is WRAL, which writes the value into
            // all 128 words.
            for (size_t w = 0; w < kWords; ++w) SetWord(w, value);
          }
        }
        dataOut_ = true;  // ready
        phase_ = Phase::kIdle;
      }
      break;
  }
}

void SerialEeprom::Decode() {
  // The ten bits are opcode then address. For example, shift_ 0x205 gives opcode 2 (READ) and
  // address 5.
  opcode_ = static_cast<uint8_t>((shift_ >> 8) & 0x3);
  address_ = static_cast<uint8_t>(shift_ & 0xFF);
  shift_ = 0;
  bitsShifted_ = 0;
  switch (opcode_) {
    case 0x2:  // READ
      dataOut_ = false;  // dummy zero before D15
      readBit_ = 15;
      phase_ = Phase::kReadOut;
      return;
    case 0x1:  // WRITE
      phase_ = Phase::kDataIn;
      return;
    case 0x3:  // ERASE
      if (writeEnabled_) SetWord(address_ % kWords, 0xFFFF);
      dataOut_ = true;
      phase_ = Phase::kIdle;
      return;
    default:
      break;
  }
  // Opcode 00: the address's top two bits pick the control. For example, address 0xC0 gives 3,
  // which is EWEN.
  switch (address_ >> 6) {
    case 0x3:
      writeEnabled_ = true;
      break;
    case 0x0:
      writeEnabled_ = false;
      break;
    case 0x2:  // ERAL
      if (writeEnabled_) bytes_.fill(0xFF);
      break;
    case 0x1:  // WRAL: data follows
      phase_ = Phase::kDataIn;
      return;
  }
  phase_ = Phase::kIdle;
}

}  // namespace sim
