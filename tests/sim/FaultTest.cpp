// Faults on demand: each kind, its trigger and its effect on the wire.
#include <gtest/gtest.h>

#include "SimTestClient.h"

using simtest::Be32;
using simtest::Client;

namespace {

// A six-byte command with opcode 0 that succeeds whenever no fault is armed.
const auto kTur = Client::Cdb6(0x00, 0, 0, 0, 0);

class Faults : public ::testing::Test {
protected:
  // Arm adds "op":"fault" to the description, sends it through Control and expects "ok" to be
  // true. The reply is returned for tests that want to inspect it.
  nlohmann::json Arm(nlohmann::json fault) {
    fault["op"] = "fault";
    auto reply = scanner.Control(fault);
    EXPECT_TRUE(reply["ok"]) << reply.dump();
    return reply;
  }
  sim::VirtualScanner scanner{simtest::TestConfig()};
  Client client{scanner.Connect()};
};

// With nth 3, the first two commands succeed, the third fails with the armed key/ASC/ASCQ and the
// fourth succeeds again. After firing, the fault is gone from StateJson.
TEST_F(Faults, SenseOnTheNthCommandOnly) {
  Arm({{"kind", "sense"}, {"key", 3}, {"asc", 0x80}, {"ascq", 0x01}, {"nth", 3}});
  EXPECT_TRUE(client.None(kTur).good);
  EXPECT_TRUE(client.None(kTur).good);
  auto third = client.None(kTur);
  EXPECT_FALSE(third.good);
  EXPECT_EQ(third.SenseText(), "3/80/01");
  EXPECT_TRUE(client.None(kTur).good);
  EXPECT_TRUE(scanner.StateJson()["faults"].empty()) << "a spent fault is dropped";
}

TEST_F(Faults, SenseOnAnOpcodeAndSubcodeLeavesTheCommandUnexecuted) {
  // The opcode and subcode may be given as "0xFF" or "44h" strings. Only vendor sub-command 0x44
  // matches, not its read partner 0x43. count 2 fires exactly twice, and the ASCQ that was left
  // out comes back as 00.
  Arm({{"kind", "sense"}, {"key", 5}, {"asc", 0x26}, {"opcode", "0xFF"}, {"subcode", "44h"}, {"count", 2}});
  EXPECT_TRUE(client.In(Client::Vendor(0x43, 0, 2), 2).good) << "other sub-code of the family";
  for (int i = 0; i < 2; ++i) {
    auto r = client.Out(Client::Vendor(0x44, 0, 2), {0x81, 0x81});
    EXPECT_EQ(r.SenseText(), "5/26/00");
  }
  // The scale rate is still 0x80 0x00, so neither of the two refused 0x81 0x81 writes was applied.
  EXPECT_EQ(client.In(Client::Vendor(0x43, 0, 2), 2).data, (std::vector<uint8_t>{0x80, 0x00}))
      << "a refused write changes nothing";
  EXPECT_TRUE(client.Out(Client::Vendor(0x44, 0, 2), {0x81, 0x81}).good) << "count used up";
}

// A hardware fault answers with sense 4/80/04 and leaves its code 0x0E30 at offset 4 of the 8-byte
// opcode 0x1C response. clear-faults resets that code to 0.
TEST_F(Faults, HardwareErrorCarriesItsDiagnosticCode) {
  Arm({{"kind", "hardware"}, {"code", 0x0E30}, {"opcode", 0x31}});
  auto r = client.None(Client::Cdb10(0x31, 1, 0, 0));
  EXPECT_EQ(r.SenseText(), "4/80/04");
  auto diagnostic = client.In(Client::Cdb6(0x1C, 0, 0, 0, 8), 8);
  ASSERT_TRUE(diagnostic.good);
  EXPECT_EQ(Be32(diagnostic.data, 4), 0x0E30u);
  scanner.Control({{"op", "clear-faults"}});
  EXPECT_EQ(Be32(client.In(Client::Cdb6(0x1C, 0, 0, 0, 8), 8).data, 4), 0u);
}

// With a residue of 1000 on a 4096-byte flash read, 3096 bytes come back with ILI set, key 0 and
// information 1000. good is still false because the status is a check condition, and the data
// still starts with the image header.
TEST_F(Faults, ShortReadReturnsPartOfTheDataWithIliAndResidue) {
  Arm({{"kind", "short-read"}, {"opcode", 0x2E}, {"residue", 1000}});
  auto r = client.In(Client::Cdb10(0x2E, 0, 0x10000000, 4096), 4096);
  EXPECT_FALSE(r.good);
  EXPECT_TRUE(r.Ili());
  EXPECT_EQ(r.Key(), 0);
  EXPECT_EQ(r.Information(), 1000u);
  ASSERT_EQ(r.data.size(), 3096u);
  EXPECT_EQ(std::string(r.data.begin(), r.data.begin() + 4), "KXFW");
}

// Without an opcode the fault ignores commands that have no data-in and fires on the first read.
// The 36-byte INQUIRY loses half, 18 bytes.
TEST_F(Faults, ShortReadSkipsCommandsWithoutDataIn) {
  Arm({{"kind", "short-read"}});
  EXPECT_TRUE(client.None(kTur).good);
  auto r = client.In(Client::Cdb6(0x12, 0, 0, 0, 36), 36);
  EXPECT_TRUE(r.Ili());
  EXPECT_EQ(r.Information(), 18u) << "half the length by default";
}

// With after 2, two commands succeed and the third finds the device gone. The device returns after
// the configured delay, and a fresh connection sees the same firmware revision.
TEST_F(Faults, DisconnectAfterNCommands) {
  Arm({{"kind", "disconnect"}, {"after", 2}});
  EXPECT_TRUE(client.None(kTur).good);
  EXPECT_TRUE(client.None(kTur).good);
  EXPECT_EQ(client.None(kTur).escapeResult, stiwire::kDeviceNotConnected);
  ASSERT_TRUE(scanner.WaitUntilPresent(true, std::chrono::seconds(5))) << "comes back after the delay";
  Client again(scanner.Connect());
  EXPECT_TRUE(again.None(kTur).good);
  EXPECT_EQ(again.Revision(), "1.10") << "a cable drop does not restart the firmware";
}

// after 0 with stayAway disconnects at once and the device does not come back by itself. Only a
// plug control with present true restores it.
TEST_F(Faults, DisconnectThatStaysAwayUntilPluggedIn) {
  Arm({{"kind", "disconnect"}, {"after", 0}, {"stayAway", true}});
  EXPECT_FALSE(scanner.IsPresent());
  EXPECT_EQ(client.None(kTur).escapeResult, stiwire::kDeviceNotConnected);
  EXPECT_FALSE(scanner.WaitUntilPresent(true, std::chrono::milliseconds(100)));
  EXPECT_TRUE(scanner.Control({{"op", "plug"}, {"present", true}})["ok"]);
  EXPECT_TRUE(scanner.IsPresent());
}

// Flash erase and write are refused by the application, so these tests first switch into the boot
// loader in place with vendor sub-command 0x66.
class BootFaults : public Faults {
protected:
  void SetUp() override { ASSERT_TRUE(client.None(Client::Vendor(0x66, 0, 0)).good); }
};

// With nth 2, the second 16-byte write fails with 3/0C/00. Reading it back shows the first 8 bytes
// programmed to 0x00 and the last 8 still 0xFF from the erase.
TEST_F(BootFaults, FlashWriteFailureProgramsOnlyHalf) {
  ASSERT_TRUE(client.None(Client::Cdb10(0x2C, 0, 0x10040000, 0)).good);
  Arm({{"kind", "flash-write"}, {"nth", 2}});
  std::vector<uint8_t> data(16, 0x00);
  EXPECT_TRUE(client.Out(Client::Cdb10(0x2D, 0, 0x10040000, 16), data).good);
  auto failed = client.Out(Client::Cdb10(0x2D, 0, 0x10040010, 16), data);
  EXPECT_EQ(failed.SenseText(), "3/0C/00");
  auto read = client.In(Client::Cdb10(0x2E, 0, 0x10040010, 16), 16);
  std::vector<uint8_t> expected(8, 0x00);
  expected.resize(16, 0xFF);
  EXPECT_EQ(read.data, expected);
}

TEST_F(BootFaults, BitFlipOnReadBackLeavesTheFlashIntact) {
  // The flip of bit 3 at 0x10000005 shows once, on the first read covering that address: byte 5 of
  // the header "KXFW1.10" is '.', seen as '.' ^ 0x08. The second read returns the stored '.', so
  // flash contents are untouched.
  Arm({{"kind", "flash-bitflip"}, {"address", 0x10000005}, {"bit", 3}});
  auto flipped = client.In(Client::Cdb10(0x2E, 0, 0x10000000, 8), 8);
  ASSERT_TRUE(flipped.good);
  EXPECT_EQ(flipped.data[5], '.' ^ 0x08);
  EXPECT_EQ(client.In(Client::Cdb10(0x2E, 0, 0x10000000, 8), 8).data[5], '.');
}

TEST_F(BootFaults, BitFlipWaitsForAReadCoveringItsAddress) {
  // The first read ends at 0x100003FF, one byte short of the fault address, and is unaffected. The
  // next read starts at 0x10000400 and returns 0xFE in byte 0.
  Arm({{"kind", "flash-bitflip"}, {"address", 0x10000400}});
  EXPECT_EQ(client.In(Client::Cdb10(0x2E, 0, 0x10000000, 0x400), 0x400).data[0], 'K');
  auto covering = client.In(Client::Cdb10(0x2E, 0, 0x10000400, 0x400), 0x400);
  EXPECT_EQ(covering.data[0], 0xFE);
}

TEST_F(Faults, SlowLinkAddsLatencyAndTransferTime) {
  // virtualMicros is the simulator's own clock, so the costs compared below are exact and
  // independent of wall time.
  auto virtualTime = [&] { return scanner.StateJson()["timing"]["virtualMicros"].get<uint64_t>(); };
  auto before = virtualTime();
  client.In(Client::Cdb10(0x2E, 0, 0x10000000, 1000), 1000);
  const auto normal = virtualTime() - before;
  Arm({{"kind", "slow-link"}, {"latencyMicros", 50000}, {"bytesPerSecond", 100000}});
  before = virtualTime();
  client.In(Client::Cdb10(0x2E, 0, 0x10000000, 1000), 1000);
  const auto slow = virtualTime() - before;
  // 50000 µs latency plus 1000 bytes at 100000 bytes per second (10000 µs) gives 60000 µs.
  EXPECT_EQ(slow, 50000u + 10000u);
  EXPECT_LT(normal, 1000u);
  scanner.Control({{"op", "clear-faults"}});
  before = virtualTime();
  client.In(Client::Cdb10(0x2E, 0, 0x10000000, 1000), 1000);
  // After clear-faults, the same read costs exactly what it did before the fault was armed.
  EXPECT_EQ(virtualTime() - before, normal);
}

// Each description is wrong in one way: no kind, an unknown kind, a sense without a key, nth 0, a
// non-numeric key, or bit 8. Each must get ok false together with an error string.
TEST_F(Faults, BadFaultDescriptionsAreRefused) {
  const nlohmann::json bad[] = {
      {{"op", "fault"}},
      {{"op", "fault"}, {"kind", "meltdown"}},
      {{"op", "fault"}, {"kind", "sense"}},
      {{"op", "fault"}, {"kind", "sense"}, {"key", 5}, {"nth", 0}},
      {{"op", "fault"}, {"kind", "sense"}, {"key", "five"}},
      {{"op", "fault"}, {"kind", "flash-bitflip"}, {"bit", 8}},
  };
  for (const auto& request : bad) {
    auto reply = scanner.Control(request);
    EXPECT_FALSE(reply["ok"]) << request.dump();
    EXPECT_TRUE(reply["error"].is_string());
  }
}

}  // namespace
