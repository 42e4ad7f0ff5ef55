// The paper path seen through the commands: the sensor word, sheet feeding and its
// counters and errors, the analog readings, motors and actuators.
#include <gtest/gtest.h>

#include "SimTestClient.h"

using simtest::Be16;
using simtest::Be32;
using simtest::Client;

namespace {

// Bits of the sensor word. While the main motor runs, kTrayPaper also carries the roller flag, as
// RunningMotorMakesTheRollerFlagToggle shows.
constexpr uint32_t kTrayPaper = 0x01000000, kFeed = 0x02000000, kCover = 0x04000000, kPathPaper = 0x00000100;

class PaperPath : public ::testing::Test {
protected:
  // Vendor command 0x52 returns the 32-bit sensor word big-endian. If fewer than four bytes come
  // back, Be32 throws std::out_of_range.
  uint32_t SensorWord() {
    auto r = client.In(Client::Vendor(0x52, 0, 4), 4);
    EXPECT_TRUE(r.good);
    return Be32(r.data, 0);
  }
  // get<bool> throws if the reply's "ok" is missing or is not a boolean.
  bool Control(const nlohmann::json& request) { return scanner.Control(request)["ok"].get<bool>(); }
  // A window over the full width, so that an ordinary scan can start.
  void SetWindow() {
    std::vector<uint8_t> data(52, 0);
    data[7] = 0x2C;
    data[10] = 0x01;
    data[11] = 0x2C;  // 300 dpi
    data[12] = 0x01;
    data[13] = 0x2C;
    // Width and length go in big-endian at offsets 22 and 26 of the 52-byte block.
    auto width = simtest::BeBytes32(11232);
    std::copy(width.begin(), width.end(), data.begin() + 22);
    auto length = simtest::BeBytes32(13200);
    std::copy(length.begin(), length.end(), data.begin() + 26);
    data[33] = 2;
    data[34] = 8;
    // An ASSERT inside a helper only returns from the helper, so the calling test goes on after a
    // failed window.
    ASSERT_TRUE(client.Out(Client::Cdb10(0x24, 0, 0, 52), data).good);
  }
  // A scan command with the 2-byte parameter list {0, 1}; the adjustment test sends a single
  // purpose byte instead.
  simtest::Result ScanPage() { return client.Out(Client::Cdb6(0x1B, 0, 0, 0, 2), {0, 1}); }
  // Reads the 128-byte page of type 0x8C and takes the big-endian 32-bit value at the given
  // offset: offset 4 covers bytes 4-7.
  uint32_t Counter(size_t offset) { return Be32(client.In(Client::Typed(0x28, 0x8C, 0, 128), 128).data, offset); }

  sim::VirtualScanner scanner{simtest::TestConfig()};
  Client client{scanner.Connect()};
};

TEST_F(PaperPath, SensorWordFollowsTrayCoverKeysAndForcedBits) {
  EXPECT_EQ(SensorWord(), 0u);
  struct Case {
    nlohmann::json request;
    uint32_t bit;
  } cases[] = {
      {{{"op", "paper"}, {"load", 3}}, kTrayPaper},
      {{{"op", "cover"}, {"open", true}}, kCover},
      {{{"op", "cover"}, {"open", true}, {"which", "back"}}, 0x4},
      {{{"op", "key"}, {"key", "start"}}, 0x80000000},
      {{{"op", "key"}, {"key", "power"}, {"pressed", true}}, 0x1},
      {{{"op", "sensor"}, {"bits", {{"exit-sensor", true}, {"1", true}}}}, 0x10000002},
  };
  // The expected word only ever gains bits, so each step also checks that the bits from earlier
  // steps are still set.
  uint32_t expected = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(Control(c.request)) << c.request.dump();
    expected |= c.bit;
    EXPECT_EQ(SensorWord(), expected) << c.request.dump();
  }
  // A start key request without "pressed" left the key held; releasing it clears just its bit.
  ASSERT_TRUE(Control({{"op", "key"}, {"key", "start"}, {"pressed", false}}));
  EXPECT_EQ(SensorWord(), expected & ~0x80000000u);
}

TEST_F(PaperPath, StatusReadHonoursTheCallersLength) {
  ASSERT_TRUE(Control({{"op", "paper"}, {"load", 1}}));
  // Two bytes are the top half of the big-endian word, so tray paper 0x01000000 gives {0x01,
  // 0x00}. A 17-byte request is refused.
  auto two = client.In(Client::Vendor(0x52, 0, 2), 2);
  ASSERT_TRUE(two.good);
  EXPECT_EQ(two.data, (std::vector<uint8_t>{0x01, 0x00}));
  EXPECT_FALSE(client.In(Client::Vendor(0x52, 0, 17), 17).good);
}

TEST_F(PaperPath, OrdinaryScanFeedsASheetAndCountsIt) {
  ASSERT_TRUE(Control({{"op", "paper"}, {"load", 2}}));
  SetWindow();
  // Two sheets are loaded and each scan feeds one, so the counters at offsets 4 and 28 both reach
  // 2.
  ASSERT_TRUE(ScanPage().good);
  ASSERT_TRUE(ScanPage().good);
  EXPECT_EQ(Counter(4), 2u);
  EXPECT_EQ(Counter(28), 2u);
  // With the tray empty, the third scan fails with 3/3A/00 and counts nothing.
  auto empty = ScanPage();
  EXPECT_EQ(empty.SenseText(), "3/3A/00");
  EXPECT_EQ(Counter(4), 2u);
}

TEST_F(PaperPath, AdjustmentScansNeedNoPaper) {
  SetWindow();
  // Purposes 253 to 255 scan without paper and leave the counter at 0. Purpose 246 needs paper and
  // fails like an empty tray.
  for (uint8_t purpose : {253, 254, 255}) {
    EXPECT_TRUE(client.Out(Client::Cdb6(0x1B, 0, 0, 0, 1), {purpose}).good) << int(purpose);
  }
  EXPECT_EQ(Counter(4), 0u);
  EXPECT_EQ(client.Out(Client::Cdb6(0x1B, 0, 0, 0, 1), {246}).SenseText(), "3/3A/00") << "the chart is paper";
}

TEST_F(PaperPath, CoverOpenAndJamsStopTheFeed) {
  ASSERT_TRUE(Control({{"op", "paper"}, {"load", 5}}));
  SetWindow();
  ASSERT_TRUE(Control({{"op", "cover"}, {"open", true}}));
  // An open cover fails the scan with 3/80/01.
  EXPECT_EQ(ScanPage().SenseText(), "3/80/01");
  ASSERT_TRUE(Control({{"op", "cover"}, {"open", false}}));
  struct Case {
    const char* jam;
    const char* sense;
    size_t counter;
  } cases[] = {{"P01", "3/80/00", 32}, {"P02", "3/80/02", 36}, {"P03", "3/80/00", 40}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Control({{"op", "paper"}, {"jam", c.jam}}));
    EXPECT_EQ(ScanPage().SenseText(), c.sense) << c.jam;
    // The counter is 1 in every pass because each jam code counts separately.
    EXPECT_EQ(Counter(c.counter), 1u) << c.jam;
    EXPECT_TRUE(SensorWord() & kFeed) << "the jammed sheet covers the feed sensor";
    // While the path is jammed, further scans fail with 3/80/00 whatever the jam code.
    EXPECT_EQ(ScanPage().SenseText(), "3/80/00") << "stays jammed";
    // Opening and closing the cover frees the path.
    ASSERT_TRUE(Control({{"op", "cover"}, {"open", true}}));
    ASSERT_TRUE(Control({{"op", "cover"}, {"open", false}}));
  }
  // After the last cover cycle the path is clear and a scan succeeds again.
  EXPECT_TRUE(ScanPage().good);
}

TEST_F(PaperPath, ObjectPositionPicksHoldsAndEjects) {
  // Object position, opcode 0x31, with byte 1 = 1 needs paper on the tray and fails with 3/3A/00
  // without it.
  EXPECT_EQ(client.None(Client::Cdb10(0x31, 1, 0, 0)).SenseText(), "3/3A/00");
  ASSERT_TRUE(Control({{"op", "paper"}, {"load", 1}}));
  EXPECT_TRUE(client.None(Client::Cdb10(0x31, 1, 0, 0)).good);
  EXPECT_TRUE(client.None(Client::Cdb10(0x31, 5, 0, 0)).good);
  // After codes 1 and 5, the one loaded sheet has left the tray and lies in the path over the feed
  // sensor.
  EXPECT_EQ(SensorWord() & (kFeed | kPathPaper | kTrayPaper), kFeed | kPathPaper);
  // Code 4 clears both path bits. An unknown code such as 8 is rejected with 5/24/00.
  EXPECT_TRUE(client.None(Client::Cdb10(0x31, 4, 0, 0)).good);
  EXPECT_EQ(SensorWord() & (kFeed | kPathPaper), 0u);
  EXPECT_EQ(client.None(Client::Cdb10(0x31, 8, 0, 0)).SenseText(), "5/24/00");
}

TEST_F(PaperPath, CartridgeGoesToExchangeWithTheAddOnFlag) {
  // Imprinter fitted, version 3, head detected; the presence read below reports both.
  ASSERT_TRUE(Control({{"op", "imprinter"}, {"installed", true}, {"headDetected", true}, {"version", 3}}));
  std::vector<uint8_t> page30(20, 0);
  // Page 0x30 in bytes 4-6 with value 1 sets the add-on flag. With it, position code 1 needs no
  // paper and moves the imprinter to its exchange position.
  page30[4] = 0x30;
  page30[5] = 0x0E;
  page30[6] = 1;
  ASSERT_TRUE(client.Out(Client::Cdb6(0xD6, 0x10, 0, 0, 20), page30).good);
  EXPECT_TRUE(client.None(Client::Cdb10(0x31, 1, 0, 0)).good) << "no paper needed for the cartridge";
  EXPECT_TRUE(scanner.StateJson()["device"]["imprinter"]["atExchangePosition"]);
  auto presence = client.In(Client::Vendor(0xD6, 0, 10), 10);
  // Byte 0 of the presence reply is the configured version; bit 0x20 of byte 3 clear means the
  // head is detected.
  EXPECT_EQ(presence.data[0], 3);
  EXPECT_EQ(presence.data[3] & 0x20, 0) << "head detected";
  // Vendor 0xCC is sent with 1 and then with 15, but only one flush is counted.
  EXPECT_TRUE(client.Out(Client::Vendor(0xCC, 0, 1), {1}).good);
  EXPECT_TRUE(client.Out(Client::Vendor(0xCC, 0, 1), {15}).good);
  EXPECT_EQ(scanner.StateJson()["device"]["imprinter"]["flushes"], 1);
}

TEST_F(PaperPath, NoImprinterReportsNoHead) {
  // With no imprinter, bit 0x20 of byte 3 and bit 0x80 of byte 2 are both set, and the 0xCC
  // command is refused with 5/2C/00.
  auto presence = client.In(Client::Vendor(0xD6, 0, 10), 10);
  EXPECT_NE(presence.data[3] & 0x20, 0);
  EXPECT_NE(presence.data[2] & 0x80, 0);
  EXPECT_EQ(client.Out(Client::Vendor(0xCC, 0, 1), {1}).SenseText(), "5/2C/00");
}

TEST_F(PaperPath, AnalogBlockAndConverterChannelsFollowTheControl) {
  // Named analog values land at fixed offsets of the 128-byte block: ussLevel at 7, ussNoise at 8,
  // registValueMid at 41. The adc key "5" sets byte 5 of the 16-byte converter read.
  ASSERT_TRUE(Control({{"op", "sensor"},
                       {"analog", {{"ussLevel", 130}, {"ussNoise", 4}, {"registValueMid", 0x55}}},
                       {"adc", {{"5", 0x99}}}}));
  auto block = client.In(Client::Vendor(0x29, 0, 128), 128);
  ASSERT_EQ(block.data.size(), 128u);
  EXPECT_EQ(block.data[7], 130);
  EXPECT_EQ(block.data[8], 4);
  EXPECT_EQ(block.data[41], 0x55);
  auto adc = client.In(Client::Vendor(0x55, 0, 16), 16);
  EXPECT_EQ(adc.data[5], 0x99);
}

TEST_F(PaperPath, FeedSensorLevelFollowsTrayPaperAndEmitterSetting) {
  // Byte 2 of the 16-byte converter read.
  auto level = [&] { return client.In(Client::Vendor(0x55, 0, 16), 16).data[2]; };
  const auto empty = level();
  ASSERT_TRUE(Control({{"op", "paper"}, {"load", 1}}));
  const auto shaded = level();
  EXPECT_LT(shaded, empty) << "paper on the tray shades the receiver";
  // Vendor 0x80 with parameter 0x51 sets the emitter with one byte. The level rises by exactly
  // that amount over the shaded reading, and vendor 0x4F returns the same value as a 16-bit word.
  ASSERT_TRUE(client.Out(Client::Vendor(0x80, 0x51, 1), {20}).good);
  EXPECT_EQ(level(), shaded + 20);
  EXPECT_EQ(Be16(client.In(Client::Vendor(0x4F, 0, 2), 2).data, 0), shaded + 20);
}

TEST_F(PaperPath, ActuatorCommandsReachTheState) {
  // Main motor: a big-endian speed in the first two bytes and flags in the third, here 0x0258 =
  // 600 with flags 3.
  ASSERT_TRUE(client.Out(Client::Vendor(0x50, 0, 3), {0x02, 0x58, 0x03}).good);
  ASSERT_TRUE(client.Out(Client::Vendor(0x5F, 0, 1), {0x03}).good);
  ASSERT_TRUE(client.Out(Client::Vendor(0x53, 0, 5), {0x41, 0, 1, 0, 0}).good);
  // Jog command 0x11 carries its speed in bytes 2-3, here 0x03E8 = 1000. Below, 0x12 sets the
  // speed back to 0 and 0x13 is refused with 5/26/00.
  ASSERT_TRUE(client.Out(Client::Vendor(0x5E, 0, 8), {0x11, 0, 0x03, 0xE8, 0, 0, 0, 1}).good);
  ASSERT_TRUE(client.Out(Client::Vendor(0xCE, 0, 1), {1}).good);
  ASSERT_TRUE(client.Out(Client::Vendor(0xC9, 0, 1), {1}).good);
  auto paper = scanner.StateJson()["paper"];
  EXPECT_EQ(paper["mainMotorSpeed"], 600);
  EXPECT_EQ(paper["mainMotorFlags"], 3);
  EXPECT_EQ(paper["outputBits"], 3);
  EXPECT_EQ(paper["lamps"], 0x41);
  EXPECT_EQ(paper["lampMode"], 1);
  EXPECT_EQ(paper["jogSpeed"], 1000);
  // After the 0xCE and 0xC9 writes of 1, both reads return 1.
  EXPECT_EQ(client.In(Client::Vendor(0xCD, 0, 1), 1).data, std::vector<uint8_t>{1});
  EXPECT_EQ(client.In(Client::Vendor(0xDB, 0, 1), 1).data, std::vector<uint8_t>{1});
  ASSERT_TRUE(client.Out(Client::Vendor(0x5E, 0, 8), {0x12, 0, 0, 0, 0, 0, 0, 1}).good);
  EXPECT_EQ(scanner.StateJson()["paper"]["jogSpeed"], 0);
  EXPECT_EQ(client.Out(Client::Vendor(0x5E, 0, 8), {0x13, 0, 0, 0, 0, 0, 0, 1}).SenseText(), "5/26/00");
  // For 0xC9, the value 2 is refused with 5/26/00, while 1 was accepted above.
  EXPECT_EQ(client.Out(Client::Vendor(0xC9, 0, 1), {2}).SenseText(), "5/26/00");
}

TEST_F(PaperPath, RunningMotorMakesTheRollerFlagToggle) {
  ASSERT_TRUE(client.Out(Client::Vendor(0x50, 0, 3), {0x17, 0x70, 0x00}).good);  // speed 6000: 20 ms half turns
  bool seenOn = false, seenOff = false;
  // The 10-second limit ends the polling even if the flag never changes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The conditional chooses which of the two flags this read marks as seen.
  while (!(seenOn && seenOff) && std::chrono::steady_clock::now() < deadline) {
    ((SensorWord() & kTrayPaper) ? seenOn : seenOff) = true;
  }
  EXPECT_TRUE(seenOn && seenOff);
  ASSERT_TRUE(client.Out(Client::Vendor(0x50, 0, 3), {0, 0, 0}).good);
  // Once the motor stops, the bit falls back to the tray state, which is empty here.
  EXPECT_EQ(SensorWord() & kTrayPaper, 0u) << "stopped, with an empty tray";
}

TEST_F(PaperPath, EjectBusyAnswersRunningForTheGivenReads) {
  // With ejectBusyReads set to 2, exactly two reads of type 0xA1 answer 1 before the answer
  // becomes 0.
  ASSERT_TRUE(Control({{"op", "paper"}, {"ejectBusyReads", 2}}));
  // at(0) throws on an empty reply instead of reading past it.
  auto busy = [&] { return client.In(Client::Typed(0x28, 0xA1, 0, 1), 1).data.at(0); };
  EXPECT_EQ(busy(), 1);
  EXPECT_EQ(busy(), 1);
  EXPECT_EQ(busy(), 0);
}

}  // namespace
