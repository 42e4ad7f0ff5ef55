// The serial EEPROM read bit by bit through the port register of the virtual scanner.
#include <gtest/gtest.h>

#include <vector>

#include "device/CCmdError.h"
#include "scanner/CSerialEeprom.h"
#include "support/VirtualScannerFixture.h"

namespace {

using testsupport::VirtualScannerFixture;

// Loads the virtual scanner's EEPROM with byte i*7+3 at each address, sent as the upper-case hex
// string that Hex builds, and reads it through a CSerialEeprom built on the open scanner with a
// callback that does nothing. Each range is compared with the contents, with one guard byte after
// the buffer that must stay 0xEE. ReadWord(200) joins bytes 200 and 201, high byte first.
// ReadRange refuses a zero length, a range running past the end (254 plus 3) and a start beyond it
// (300). After EraseWindow the dump is 512 'F' characters, which is 256 bytes of 0xFF.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

class SerialEepromTest : public VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
    for (size_t i = 0; i < CSerialEeprom::kSize; ++i) contents_.push_back(static_cast<uint8_t>(i * 7 + 3));
    Control({{"op", "eeprom"}, {"bytes", Hex(contents_)}});
  }
  CSerialEeprom Eeprom() { return CSerialEeprom(*scanner_, [] {}); }
  std::vector<uint8_t> contents_;
};

TEST_F(SerialEepromTest, ReadsRangesWordByWord) {
  struct Case {
    size_t start;
    size_t length;
  };
  // Whole, upper half (words 64 to 127), an odd start, an odd end.
  for (const Case c : {Case{0, 256}, Case{128, 128}, Case{5, 6}, Case{10, 3}, Case{255, 1}}) {
    SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length));
    std::vector<uint8_t> buffer(c.length + 1, 0xEE);  // one guard byte
    ASSERT_TRUE(Eeprom().ReadRange(c.start, buffer.data(), c.length));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end() - 1),
              std::vector<uint8_t>(contents_.begin() + c.start, contents_.begin() + c.start + c.length));
    EXPECT_EQ(buffer.back(), 0xEE) << "wrote past the range";
  }
  EXPECT_EQ(Eeprom().ReadWord(200), contents_[200] << 8 | contents_[201]);
}

TEST_F(SerialEepromTest, RefusesEmptyAndOverlongRanges) {
  uint8_t buffer[4] = {};
  EXPECT_FALSE(Eeprom().ReadRange(0, buffer, 0));
  EXPECT_FALSE(Eeprom().ReadRange(254, buffer, 3));
  EXPECT_FALSE(Eeprom().ReadRange(300, buffer, 1));
}

TEST_F(SerialEepromTest, EraseFillsTheChipWithFF) {
  Eeprom().EraseWindow();
  EXPECT_EQ(Control({{"op", "eeprom"}}).at("bytes").get<std::string>(), std::string(512, 'F'));
}

}  // namespace
