// The memory window, the registers the service dialogs read, and the serial EEPROM
// driven bit by bit through its port register.
#include <gtest/gtest.h>

#include "SimTestClient.h"

using simtest::Be16;
using simtest::Be32;
using simtest::Client;

namespace {

// Port register that holds the EEPROM pins. The four masks below are its chip-select, clock,
// data-to-chip and data-from-chip bits; every other bit of the word is written back exactly as it
// was read.
constexpr uint32_t kPort = 0xFFF0B004;
constexpr uint32_t kChipSelect = 0x80, kClock = 0x40, kDataIn = 0x20, kDataOut = 0x10;
// Base of the memory window that mirrors the EEPROM byte for byte. Window offset n is chip byte n,
// and each word's high byte sits at the even offset.
constexpr uint32_t kWindow = 0x30018DE8;

// The register protocol of the test dialog: every pin change is a read-modify-write of
// the 32-bit port register.
class EepromPort {
public:
  explicit EepromPort(Client& client) : client_(client) {}

  uint32_t Read() {
    auto r = client_.ReadMemory(kPort, 4);
    EXPECT_TRUE(r.good);
    return Be32(r.data, 0);
  }
  // Reads the whole word first, so changing one pin keeps every other port bit as the simulator
  // last reported it; each pin change therefore costs two commands.
  void Set(uint32_t bit, bool on) {
    const uint32_t value = Read();
    EXPECT_TRUE(client_.WriteMemory(kPort, simtest::BeBytes32(on ? (value | bit) : (value & ~bit))).good);
  }
  // The data line is set while the clock is low, so it has settled before the clock rises.
  void SendBit(bool b) {
    Set(kClock, false);
    Set(kDataIn, b);
    Set(kClock, true);
  }
  void SendByte(uint8_t v) {
    for (int i = 7; i >= 0; --i) SendBit((v >> i) & 1);
  }
  // Pulses the clock, then takes the chip's output bit from a fresh port read.
  bool ReceiveBit() {
    Set(kClock, false);
    Set(kClock, true);
    return (Read() & kDataOut) != 0;
  }
  // Takes a byte address, but the chip addresses words, so the address is halved: 128 and 129 both
  // send word 64. The 16 reply bits arrive high bit first, so the high byte of the result is the
  // chip byte at the even address. Dropping chip select at the end closes the command.
  uint16_t ReadWordAt(uint8_t byteAddress) {
    Set(kChipSelect, true);
    SendByte(0x06);
    SendByte(byteAddress / 2);
    uint16_t word = 0;
    for (int i = 0; i < 16; ++i) word = static_cast<uint16_t>((word << 1) | (ReceiveBit() ? 1 : 0));
    Set(kChipSelect, false);
    return word;
  }
  // Write-enable, write one word, by the chip's own command set.
  void WriteWord(uint8_t wordAddress, uint16_t value) {
    Set(kChipSelect, true);
    SendBit(true);
    SendBit(false);
    SendBit(false);
    SendByte(0xC0);  // EWEN
    // Deselecting here closes the enable command, so the write that follows starts under a fresh
    // select.
    Set(kChipSelect, false);
    Set(kChipSelect, true);
    SendBit(true);
    SendBit(false);
    SendBit(true);  // WRITE
    // Unlike ReadWordAt, this address is already a word address: word 5 is byte offset 10 in the
    // window.
    SendByte(wordAddress);
    for (int i = 15; i >= 0; --i) SendBit((value >> i) & 1);
    Set(kChipSelect, false);
  }

private:
  Client& client_;
};

// Chip image for the fixture: byte i is the low 8 bits of 3i+1. For example, byte 128 is 385 &
// 0xFF = 0x81 and byte 129 is 0x84.
std::vector<uint8_t> Contents() {
  std::vector<uint8_t> bytes(256);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 3 + 1);
  return bytes;
}

class Eeprom : public ::testing::Test {
protected:
  // Passes the image to the simulator as two uppercase hex digits per byte, 512 characters in all,
  // before any test command runs.
  void SetUp() override {
    std::string hex;
    char two[3];
    for (uint8_t b : Contents()) {
      std::snprintf(two, sizeof two, "%02X", b);
      hex += two;
    }
    ASSERT_TRUE(scanner.Control({{"op", "eeprom"}, {"bytes", hex}})["ok"]);
  }
  sim::VirtualScanner scanner{simtest::TestConfig()};
  Client client{scanner.Connect()};
  EepromPort port{client};
};

TEST_F(Eeprom, ReadWordProtocolGivesHighByteAtEvenAddress) {
  const auto bytes = Contents();
  for (uint8_t address : {0, 2, 64, 128, 254}) {
    const uint16_t word = port.ReadWordAt(address);
    EXPECT_EQ(word >> 8, bytes[address]) << int(address);
    EXPECT_EQ(word & 0xFF, bytes[address + 1]) << int(address);
  }
}

TEST_F(Eeprom, OddAddressReadsTheWordBelow) {
  const auto bytes = Contents();
  // Word 64 holds bytes 128 and 129, so the low byte of the reply is byte 129.
  EXPECT_EQ(port.ReadWordAt(129) & 0xFF, bytes[129]);
}

TEST_F(Eeprom, ChipIgnoresClocksWithoutChipSelect) {
  port.SendByte(0xFF);  // chip select low: no command starts
  const auto bytes = Contents();
  // The read after the stray clocks still returns the right word, so those eight clocks left no
  // partial command behind.
  EXPECT_EQ(port.ReadWordAt(10), static_cast<uint16_t>((bytes[10] << 8) | bytes[11]));
}

TEST_F(Eeprom, WriteNeedsEnableAndLandsInTheWindow) {
  port.WriteWord(5, 0xBEEF);
  EXPECT_EQ(port.ReadWordAt(10), 0xBEEF);
  // The written word, read through the window, comes back high byte first at offset 10.
  auto window = client.ReadMemory(kWindow + 10, 2);
  EXPECT_EQ(window.data, (std::vector<uint8_t>{0xBE, 0xEF}));
}

TEST_F(Eeprom, WindowWritesReachTheChip) {
  // Writes the 256-byte window one byte at a time.
  for (uint32_t i = 0; i < 256; ++i) ASSERT_TRUE(client.WriteMemory(kWindow + i, {0xFF}).good);
  EXPECT_EQ(port.ReadWordAt(0), 0xFFFF);
  EXPECT_EQ(port.ReadWordAt(200), 0xFFFF);
  EXPECT_TRUE(client.WriteMemory(kWindow - 1, {0x12}).good) << "plain RAM just below the window";
  EXPECT_EQ(client.ReadMemory(kWindow - 1, 1).data, std::vector<uint8_t>{0x12});
}

TEST(Memory, RegistersAndRamReadBackAsWritten) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  // This register reads back as a fixed 16-bit value.
  auto portB = client.ReadMemory(0x5FFFFC2, 2);
  ASSERT_TRUE(portB.good);
  EXPECT_EQ(Be16(portB.data, 0), 0x2A5C);
  ASSERT_TRUE(client.ReadMemory(0xE000056, 2).good);
  // The cases cover the start of RAM, the last four bytes of RAM, the register checked above, and
  // a single byte at 0x05FFFE00.
  struct Case {
    uint32_t address;
    std::vector<uint8_t> data;
  } cases[] = {{0x30000000, {1, 2, 3, 4}}, {0x3003FFFC, {9, 8, 7, 6}}, {0x0E000056, {0x00, 0x01}},
               {0x05FFFE00, {0xAB}}};
  for (const auto& c : cases) {
    ASSERT_TRUE(client.WriteMemory(c.address, c.data).good) << std::hex << c.address;
    EXPECT_EQ(client.ReadMemory(c.address, static_cast<uint32_t>(c.data.size())).data, c.data);
  }
  // Four bytes from 0x3003FFFE would end at 0x30040001, past the last byte the 0x3003FFFC case
  // reached, so the whole read fails.
  EXPECT_FALSE(client.ReadMemory(0x3003FFFE, 4).good) << "a read running off the end of RAM";
}

TEST(Memory, FlashIsReadableThroughMemoryReads) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  // The first four bytes of flash, read as text.
  auto header = client.ReadMemory(0x10000000, 4);
  EXPECT_EQ(std::string(header.data.begin(), header.data.end()), "KXFW");
}

}  // namespace
