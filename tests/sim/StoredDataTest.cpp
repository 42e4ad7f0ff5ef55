// Every stored record the tool reads and writes comes back as written.
#include <gtest/gtest.h>

#include <numeric>

#include "SimTestClient.h"

using simtest::Be16;
using simtest::Be32;
using simtest::Client;

namespace {

// Byte i is seed + 7i modulo 256, so seed 1 gives 1, 8, 15, … and i = 37 wraps to 4. Each case
// uses a different seed so that neighbouring records hold different contents.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(seed + i * 7);
  return data;
}

// One stored record: a read command and a write command for the same record and length, and the
// bytes to write. what labels failures.
struct RoundTrip {
  const char* what;
  std::vector<uint8_t> readCdb;
  std::vector<uint8_t> writeCdb;
  std::vector<uint8_t> data;
};

TEST(StoredData, EveryReadWritePairRoundTrips) {
  // Counting bytes make each field differ from a zeroed record. The overrides keep the high bytes
  // at these offsets small, so that with big-endian pairs a value such as 0x1F09 (7945) stays
  // under 8191.
  std::vector<uint8_t> adjust(40, 0);
  for (size_t i = 0; i < 40; ++i) adjust[i] = static_cast<uint8_t>(i);
  adjust[8] = 0x1F;  // LED values stay within 13 bits
  adjust[10] = 0x10;
  adjust[12] = 0x00;
  adjust[28] = 0x1F;
  adjust[30] = 0x00;
  adjust[32] = 0x05;
  // 200 bytes, matching the length of the 90h shading transfers.
  std::vector<uint8_t> shading = Pattern(2 * 100, 3);
  const RoundTrip cases[] = {
      {"service page 0", Client::Typed(0x28, 0x8C, 0, 128), Client::Typed(0x2A, 0x8C, 0, 128), Pattern(128, 1)},
      {"service page 1", Client::Typed(0x28, 0x8C, 1, 128), Client::Typed(0x2A, 0x8C, 1, 128), Pattern(128, 2)},
      {"both service pages", Client::Typed(0x28, 0x8C, 0, 256), Client::Typed(0x2A, 0x8C, 0, 256), Pattern(256, 9)},
      {"adjust data", Client::Cdb10(0xE0, 0, 3, 40), Client::Cdb10(0xE1, 0, 3, 40), adjust},
      {"light adjust data", Client::Vendor(0x1E, 0, 176), Client::Vendor(0x1F, 0, 176), Pattern(176, 4)},
      {"double-feed block", Client::Vendor(0x20, 0, 64), Client::Vendor(0x21, 0, 64), Pattern(64, 5)},
      {"scale rate", Client::Vendor(0x43, 0, 2), Client::Vendor(0x44, 0, 2), {0x80, 0x64}},
      {"registration, one position", Client::Vendor(0x47, 0x0000, 6), Client::Vendor(0x48, 0x0000, 6), Pattern(6, 6)},
      {"registration, three positions", Client::Vendor(0x47, 0x0200, 36), Client::Vendor(0x48, 0x0200, 36),
       Pattern(36, 7)},
      {"imprinter registration", Client::Vendor(0x47, 0x0001, 4), Client::Vendor(0x48, 0x0001, 4), Pattern(4, 8)},
      {"feed sensor initial", Client::Vendor(0x4D, 0, 2), Client::Vendor(0x4E, 0, 2), {0x01, 0x2C}},
      {"light setting parameter", Client::Vendor(0x80, 0x50, 1), Client::Vendor(0x80, 0x51, 1), {77}},
      {"delay parameter", Client::Vendor(0x80, 0xAA, 4), Client::Vendor(0x80, 0xAB, 4), {0, 1, 0x86, 0xA0}},
      {"shading, type 90h", Client::Typed(0x28, 0x90, 0x001E, 200), Client::Typed(0x2A, 0x90, 0x001E, 200), shading},
      {"shading, type 91h", Client::Typed(0x28, 0x91, 0x013C, 200), Client::Typed(0x2A, 0x91, 0x013C, 200),
       Pattern(200, 11)},
  };
  // All cases share one scanner and connection in order. The 256-byte case therefore reads both
  // service pages as the two earlier cases left them.
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  for (const auto& c : cases) {
    // On a fresh device this read may fail. It is only compared when it succeeds.
    auto before = client.In(c.readCdb, static_cast<uint32_t>(c.data.size()));
    auto write = client.Out(c.writeCdb, c.data);
    ASSERT_TRUE(write.good) << c.what << ": " << write.SenseText();
    auto read = client.In(c.readCdb, static_cast<uint32_t>(c.data.size()));
    ASSERT_TRUE(read.good) << c.what << ": " << read.SenseText();
    EXPECT_EQ(read.data, c.data) << c.what;
    // Without this check, a record that already held the pattern would pass without the write
    // having done anything.
    if (before.good) {
      EXPECT_NE(before.data, c.data) << c.what << ": the pattern must change something";
    }
  }
}

TEST(StoredData, ScaleRateIsTheSameValueAsByte44OfPage1) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  // The default 32768 is 0x8000.
  EXPECT_EQ(Be16(client.In(Client::Vendor(0x43, 0, 2), 2).data, 0), 32768);
  // Bytes 0x81, 0x00 must show up big-endian as 0x8100 at page 1 bytes 44 and 45.
  ASSERT_TRUE(client.Out(Client::Vendor(0x44, 0, 2), {0x81, 0x00}).good);
  auto page1 = client.In(Client::Typed(0x28, 0x8C, 1, 128), 128);
  EXPECT_EQ(Be16(page1.data, 44), 0x8100);
  // Only bytes 44 and 45 change. The whole page is written back, so every other byte keeps the
  // value just read.
  page1.data[44] = 0x7F;
  page1.data[45] = 0xF0;
  ASSERT_TRUE(client.Out(Client::Typed(0x2A, 0x8C, 1, 128), page1.data).good);
  EXPECT_EQ(Be16(client.In(Client::Vendor(0x43, 0, 2), 2).data, 0), 0x7FF0);
}

TEST(StoredData, ServicePagesStartWithSerialAndUserDefaults) {
  auto config = simtest::TestConfig();
  config.serial = "KES12345";
  sim::VirtualScanner scanner(config);
  Client client(scanner.Connect());
  auto page0 = client.In(Client::Typed(0x28, 0x8C, 0, 128), 128);
  // The configured serial fills bytes 108 to 115 and is followed by a zero byte.
  EXPECT_EQ(std::string(page0.data.begin() + 108, page0.data.begin() + 116), "KES12345");
  EXPECT_EQ(page0.data[116], 0);
  auto page1 = client.In(Client::Typed(0x28, 0x8C, 1, 128), 128);
  // Two big-endian 32-bit words of page 1, at offsets 12 and 16, must hold these starting values.
  EXPECT_EQ(Be32(page1.data, 12), 10000u);
  EXPECT_EQ(Be32(page1.data, 16), 355600u);
}

TEST(StoredData, ResetCommandsClearWhatTheyOwn) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  auto page0 = client.In(Client::Typed(0x28, 0x8C, 0, 128), 128).data;
  // Each offset is a big-endian 32-bit field. Setting its low byte (at + 3) to 9 gives it a
  // nonzero value, so clearing it can be seen.
  for (size_t at : {4, 28, 32, 36, 40, 68, 72, 76, 80, 84, 88}) page0[at + 3] = 9;
  page0[8 + 3] = 5;  // not a counter: stays
  ASSERT_TRUE(client.Out(Client::Typed(0x2A, 0x8C, 0, 128), page0).good);
  // 0xFA sent with no data phase clears the listed fields.
  ASSERT_TRUE(client.None(Client::Vendor(0xFA, 0, 0)).good);
  auto cleared = client.In(Client::Typed(0x28, 0x8C, 0, 128), 128).data;
  for (size_t at : {4, 28, 32, 36, 40, 68, 72, 76, 80, 84, 88}) EXPECT_EQ(Be32(cleared, at), 0u) << at;
  EXPECT_EQ(Be32(cleared, 8), 5u);
  EXPECT_EQ(std::string(cleared.begin() + 108, cleared.begin() + 110), "DM");

  // One log record is added first, so a zero record read afterwards shows the log was cleared and
  // not just empty.
  ASSERT_TRUE(scanner.Control({{"op", "errorlog"}, {"add", {{"time", "2023/04/05 06:07:08"}, {"code", "E021"}}}})["ok"]);
  ASSERT_TRUE(client.None(Client::Vendor(0xFD, 0, 0)).good);
  // Reads one 12-byte time log record, the same request the time log test makes for three.
  auto log = client.In(Client::Cdb10(0xFD, 0, 0x80220000, 12), 12);
  EXPECT_EQ(log.data, std::vector<uint8_t>(12, 0));
}

TEST(StoredData, DescriptorEventsAreDrainedInOrderThenEmpty) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  // Events queue in the order sent. Each 8-byte read of type 84h takes the next one.
  ASSERT_TRUE(scanner.Control({{"op", "event"}, {"text", "SCAN"}})["ok"]);
  ASSERT_TRUE(scanner.Control({{"op", "event"}, {"text", "STOP"}})["ok"]);
  auto read = [&] {
    auto r = client.In(Client::Typed(0x28, 0x84, 0, 8), 8);
    // The text ends at the first zero byte, or takes all 8 bytes if there is none.
    return std::string(r.data.begin(), std::find(r.data.begin(), r.data.end(), 0));
  };
  EXPECT_EQ(read(), "SCAN");
  EXPECT_EQ(read(), "STOP");
  EXPECT_EQ(read(), "");
}

TEST(StoredData, PowerLedBlinksWithByte2OfTheDescriptorSend) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  // Only byte 2 carries the blink setting here: 2 turns it on and all zeros turn it off.
  ASSERT_TRUE(client.Out(Client::Typed(0x2A, 0x84, 0, 8), {0, 0, 2, 0, 0, 0, 0, 0}).good);
  EXPECT_TRUE(scanner.StateJson()["device"]["powerLedBlinking"]);
  ASSERT_TRUE(client.Out(Client::Typed(0x2A, 0x84, 0, 8), {0, 0, 0, 0, 0, 0, 0, 0}).good);
  EXPECT_FALSE(scanner.StateJson()["device"]["powerLedBlinking"]);
}

TEST(StoredData, PartVersionsListMainFirstAndEndWithZeros) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  ASSERT_TRUE(scanner.Control({{"op", "parts"},
                               {"parts", {{{"name", "SUB"}, {"version", "0.30"}}, {{"name", "FPGA"}, {"version", "12"}}}}})["ok"]);
  Client client(scanner.Connect());
  // Each part record is 24 bytes: a name in bytes 0 to 15 and a version in bytes 16 to 23,
  // zero-padded.
  auto part = [&](uint16_t index) { return client.In(Client::Vendor(0xCF, index, 24), 24).data; };
  // Takes from from up to the first zero or to, whichever comes first.
  auto text = [](const std::vector<uint8_t>& d, size_t from, size_t to) {
    return std::string(d.begin() + from, std::find(d.begin() + from, d.begin() + to, 0));
  };
  // Index 0 is the main part, and the configured parts follow from index 1. Index 3 is past the
  // list, so it is all zeros.
  EXPECT_EQ(text(part(0), 0, 16), "MAIN");
  EXPECT_EQ(text(part(0), 16, 24), "1.10");
  EXPECT_EQ(text(part(1), 0, 16), "SUB");
  EXPECT_EQ(text(part(2), 16, 24), "12");
  EXPECT_EQ(part(3), std::vector<uint8_t>(24, 0));
}

TEST(StoredData, TimeLogGivesRecordsNewestFirstAndZerosBeyond) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  ASSERT_TRUE(scanner.Control({{"op", "errorlog"},
                               {"records", {{{"time", "2024/02/29 23:59:58"}, {"code", "E33A"}}, {{"code", "P01 "}}}}})["ok"]);
  Client client(scanner.Connect());
  // Asks for 3 × 12 = 36 bytes, one record more than the two stored.
  auto r = client.In(Client::Cdb10(0xFD, 0, 0x80220000, 3 * 12), 36);
  ASSERT_TRUE(r.good);
  ASSERT_EQ(r.data.size(), 36u);
  // Record layout as checked: big-endian year at 0, month at 2, day at 3, second at 6, and a
  // four-character code at 8 to 11.
  EXPECT_EQ(Be16(r.data, 0), 2024);
  EXPECT_EQ(r.data[2], 2);
  EXPECT_EQ(r.data[3], 29);
  EXPECT_EQ(r.data[6], 58);
  EXPECT_EQ(std::string(r.data.begin() + 8, r.data.begin() + 12), "E33A");
  EXPECT_EQ(Be16(r.data, 12), 0) << "a record without time has year 0";
  EXPECT_EQ(std::string(r.data.begin() + 20, r.data.begin() + 24), "P01 ");
  EXPECT_EQ(std::vector<uint8_t>(r.data.begin() + 24, r.data.end()), std::vector<uint8_t>(12, 0));
}

// The 16-bit value sits at offset 3 for firmware 0.12 and at offset 7 for 0.13 and 1.10.
TEST(StoredData, DoubleFeedValueMovedWithFirmware013) {
  struct Case {
    std::string firmware;
    size_t offset;
  } cases[] = {{"0.12", 3}, {"0.13", 7}, {"1.10", 7}};
  for (const auto& c : cases) {
    // The firmware version is part of the configuration, so each case builds its own scanner.
    auto config = simtest::TestConfig();
    config.firmwareVersion = c.firmware;
    sim::VirtualScanner scanner(config);
    ASSERT_TRUE(scanner.Control({{"op", "sensor"}, {"dfdValue", 0x1234}})["ok"]);
    Client client(scanner.Connect());
    auto r = client.In(Client::Typed(0x28, 0x99, 0, 16), 16);
    ASSERT_TRUE(r.good);
    EXPECT_EQ(Be16(r.data, c.offset), 0x1234) << c.firmware;
  }
}

}  // namespace

namespace {

TEST(StoredData, E9BlockIsKeptAndMayComeWithoutData) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  // The 32-bit parameter 0x00000102 is kept as 0x0102, and the three data bytes are kept as the
  // hex text "070809".
  ASSERT_TRUE(client.Out(Client::Cdb10(0xE9, 0, 0x00000102, 3), {7, 8, 9}).good);
  EXPECT_EQ(scanner.StateJson()["device"]["lastE9"]["parameter"], 0x0102);
  EXPECT_EQ(scanner.StateJson()["device"]["lastE9"]["data"], "070809");
  // With a zero length there is no data phase, and the kept data becomes empty.
  ASSERT_TRUE(client.None(Client::Cdb10(0xE9, 0, 0, 0)).good) << "parameter 0, no data phase";
  EXPECT_EQ(scanner.StateJson()["device"]["lastE9"]["data"], "");
  EXPECT_TRUE(client.None(Client::Cdb10(0x3C, 0, 0x70000000, 0)).good) << "a zero-length transfer moves nothing";
}

}  // namespace
