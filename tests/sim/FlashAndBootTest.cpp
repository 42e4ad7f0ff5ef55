// Flash programming through the boot loader: NOR semantics, the block map, boot-mode
// transitions with re-enumeration, and the version taken from the flashed image.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "SimTestClient.h"

using simtest::Client;

namespace {

// Start of the block whose first bytes hold the image header, read in the application as
// "KXFW1.10".
constexpr uint32_t kBlock1 = 0x10000000;
// Upper bound for each wait on a presence change.
const auto kWait = std::chrono::seconds(5);

// Reads flash with opcode 0x2E. A failure is reported with its sense text, and the returned data
// is passed back anyway.
std::vector<uint8_t> ReadFlash(Client& c, uint32_t address, uint32_t length) {
  auto r = c.In(Client::Cdb10(0x2E, 0, address, length), length);
  EXPECT_TRUE(r.good) << r.SenseText();
  return r.data;
}

// Erase is opcode 0x2C with the address and a length of 0. Any address inside a block selects that
// whole block.
simtest::Result Erase(Client& c, uint32_t address) { return c.None(Client::Cdb10(0x2C, 0, address, 0)); }

// Write is opcode 0x2D with the address and the byte count of data.
simtest::Result Write(Client& c, uint32_t address, const std::vector<uint8_t>& data) {
  return c.Out(Client::Cdb10(0x2D, 0, address, static_cast<uint32_t>(data.size())), data);
}

// Restart command, then wait until the device has left and come back.
void RestartWith(sim::VirtualScanner& scanner, Client& client, uint8_t sub) {
  // ASSERT in a void helper only leaves the helper, not the calling test. Waiting for absence
  // before presence makes sure the device actually left, because presence alone would already be
  // true.
  ASSERT_TRUE(client.None(Client::Vendor(sub, 0, 0)).good);
  ASSERT_TRUE(scanner.WaitUntilPresent(false, kWait));
  ASSERT_TRUE(scanner.WaitUntilPresent(true, kWait));
}

class BootLoader : public ::testing::Test {
protected:
  // A temporary application client sends sub-command 0x65 and dies with the restart. The lasting
  // client can only be made after the restart, which is why it is held by unique_ptr, and it must
  // report revision "B1.0".
  void SetUp() override {
    Client app(scanner.Connect());
    RestartWith(scanner, app, 0x65);
    client = std::make_unique<Client>(scanner.Connect());
    ASSERT_EQ(client->Revision(), "B1.0");
  }
  sim::VirtualScanner scanner{simtest::TestConfig()};
  std::unique_ptr<Client> client;
};

TEST_F(BootLoader, EraseSetsTheWholeBlockToFF) {
  // Erasing at 0x10028000 must turn all of 0x10020000 to 0x1002FFFF into 0xFF.
  ASSERT_TRUE(Erase(*client, 0x10028000).good) << "an address inside the block erases all of it";
  EXPECT_EQ(ReadFlash(*client, 0x10020000, 0x10000), std::vector<uint8_t>(0x10000, 0xFF));
}

// NOR flash: a write can only clear bits, so the result is old AND new, e.g. 0xF0 & 0x3C = 0x30
// and 0xAA & 0x55 = 0x00. After an erase, the same bytes land exactly.
TEST_F(BootLoader, WritingWithoutEraseOnlyClearsBits) {
  ASSERT_TRUE(Erase(*client, 0x10030000).good);
  ASSERT_TRUE(Write(*client, 0x10030010, {0xF0, 0x0F, 0xAA}).good);
  EXPECT_EQ(ReadFlash(*client, 0x10030010, 3), (std::vector<uint8_t>{0xF0, 0x0F, 0xAA}));
  ASSERT_TRUE(Write(*client, 0x10030010, {0x3C, 0xFF, 0x55}).good);
  EXPECT_EQ(ReadFlash(*client, 0x10030010, 3), (std::vector<uint8_t>{0x30, 0x0F, 0x00}));
  ASSERT_TRUE(Erase(*client, 0x10030010).good);
  ASSERT_TRUE(Write(*client, 0x10030010, {0x3C, 0xFF, 0x55}).good);
  EXPECT_EQ(ReadFlash(*client, 0x10030010, 3), (std::vector<uint8_t>{0x3C, 0xFF, 0x55}));
}

// Mapped cases cover the low area 0x4000 to 0xBFFF, the smaller regions at 0x100F8000 and
// 0x100FC000, the region at 0x10100000, and reads that cross from one region into the next. One
// byte just outside each end is refused.
TEST_F(BootLoader, BlockMapBoundaries) {
  struct Case {
    uint32_t address;
    uint32_t length;
    bool mapped;
  } cases[] = {
      {0x4000, 0x8000, true},        {0x3FFF, 1, false},        {0xC000, 1, false},
      {0x100F0000, 0x8000, true},    {0x100F8000, 0x2000, true}, {0x100FC000, 0x4000, true},
      {0x1000FFF0, 0x20, true},      {0x10100000, 0x10000, true}, {0x10110000, 1, false},
      {0x100FFFF0, 0x20, true},  // block 19 runs straight into block 20
  };
  for (const auto& c : cases) {
    auto r = client->In(Client::Cdb10(0x2E, 0, c.address, c.length), c.length);
    EXPECT_EQ(r.good, c.mapped) << std::hex << c.address;
    if (!c.mapped) {
      EXPECT_EQ(r.SenseText(), "5/24/00");
    }
  }
  // An erase outside the map is refused with the same sense as a read.
  EXPECT_EQ(Erase(*client, 0x0000C000).SenseText(), "5/24/00");
}

// 0x100F8000 and 0x100FA000 are separate blocks. After a write straddling them, re-erasing the
// second one must leave the last byte of the first at 0x00.
TEST_F(BootLoader, EraseOfSmallBlockLeavesNeighboursAlone) {
  ASSERT_TRUE(Erase(*client, 0x100F8000).good);
  ASSERT_TRUE(Erase(*client, 0x100FA000).good);
  ASSERT_TRUE(Write(*client, 0x100F9FFF, {0x00, 0x00}).good);  // last byte of 17, first of 18
  ASSERT_TRUE(Erase(*client, 0x100FA000).good);
  EXPECT_EQ(ReadFlash(*client, 0x100F9FFF, 2), (std::vector<uint8_t>{0x00, 0xFF}));
}

// Restarting with sub-command 0xC7 runs the image in block 1. Its version is the four characters
// after "KXFW", reported both as the INQUIRY revision and at bytes 16–19 of the 24-byte vendor
// 0xCF reply.
TEST_F(BootLoader, ReselectStartsTheVersionOfTheFlashedImage) {
  ASSERT_TRUE(Erase(*client, kBlock1).good);
  ASSERT_TRUE(Write(*client, kBlock1, {'K', 'X', 'F', 'W', '2', '.', '0', '1'}).good);
  RestartWith(scanner, *client, 0xC7);
  Client after(scanner.Connect());
  EXPECT_EQ(after.Revision(), "2.01");
  auto part = after.In(Client::Vendor(0xCF, 0, 24), 24);
  EXPECT_EQ(std::string(part.data.begin() + 16, part.data.begin() + 20), "2.01");
}

// An erased block 1 has no "KXFW" header, so after 0xC7 the device comes back still in the boot
// loader.
TEST_F(BootLoader, ImageWithoutValidHeaderKeepsTheBootLoader) {
  ASSERT_TRUE(Erase(*client, kBlock1).good);
  RestartWith(scanner, *client, 0xC7);
  Client after(scanner.Connect());
  EXPECT_EQ(after.Revision(), "B1.0");
}

// Both a connection made before the restart and the client's own connection fail afterwards, for
// Lock, pass-through and Identify alike.
TEST_F(BootLoader, OldConnectionsDieWithTheRestart) {
  Client stale(scanner.Connect(), false);
  RestartWith(scanner, *client, 0xC7);
  EXPECT_FALSE(stale.Endpoint().IsPresent());
  EXPECT_EQ(stale.Endpoint().Lock(10), stiwire::kDeviceNotConnected);
  EXPECT_EQ(client->None(Client::Cdb6(0, 0, 0, 0, 0)).escapeResult, stiwire::kDeviceNotConnected);
  EXPECT_EQ(client->Endpoint().Identify().result, stiwire::kDeviceNotConnected);
}

// In the application, erase and write get 5/2C/00 while reads work. The header "KXFW1.10" matches
// the application revision 1.10.
TEST(BootMode, ApplicationRefusesFlashProgrammingButReadsFlash) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  EXPECT_EQ(Erase(client, kBlock1).SenseText(), "5/2C/00");
  EXPECT_EQ(Write(client, kBlock1, {0}).SenseText(), "5/2C/00");
  auto header = ReadFlash(client, kBlock1, 8);
  EXPECT_EQ(std::string(header.begin(), header.end()), "KXFW1.10");
}

// Sub-command 0x66 enters the boot loader without leaving: the same connection keeps working and
// IsPresent stays true. A later 0xC7 restart brings the application back with revision 1.10, and
// it then sees the data written at 0x10080000.
TEST(BootMode, ChangeBootModeSwitchesInPlaceWithoutLeaving) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  ASSERT_TRUE(client.None(Client::Vendor(0x66, 0, 0)).good);
  EXPECT_TRUE(scanner.IsPresent());
  EXPECT_TRUE(client.None(Client::Cdb6(0, 0, 0, 0, 0)).good);
  EXPECT_EQ(client.Revision(), "B1.0");
  ASSERT_TRUE(Erase(client, 0x10080000).good);
  ASSERT_TRUE(Write(client, 0x10080000, std::vector<uint8_t>(100, 0x42)).good);
  EXPECT_EQ(ReadFlash(client, 0x10080000, 100), std::vector<uint8_t>(100, 0x42));
  RestartWith(scanner, client, 0xC7);
  Client after(scanner.Connect());
  EXPECT_EQ(after.Revision(), "1.10");
  EXPECT_EQ(after.In(Client::Typed(0x28, 0x8B, 0, 1), 1).data, std::vector<uint8_t>{1})
      << "the adjustment area now holds data";
}

TEST(BootMode, PresenceListenerSeesLeaveAndReturnInOrder) {
  auto config = simtest::TestConfig();
  // A 30 ms re-enumeration delay gives the elapsed-time check below something measurable.
  config.reenumerationDelayMs = 30;
  sim::VirtualScanner scanner(config);
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<bool> seen;
  // The listener may run on another thread, so seen is guarded by the mutex and each call notifies
  // the waiting test.
  scanner.SetPresenceListener([&](bool present) {
    std::lock_guard lock(mutex);
    seen.push_back(present);
    cv.notify_all();
  });
  Client client(scanner.Connect());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.None(Client::Vendor(0xC7, 0, 0)).good);
  std::unique_lock lock(mutex);
  // The predicate form copes with notifications that come before the wait and with spurious
  // wakeups. The test expects exactly two events, leave and then return.
  ASSERT_TRUE(cv.wait_for(lock, kWait, [&] { return seen.size() == 2; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// The scale rate written with sub-command 0x44 survives the restart, while StateJson shows
// mainMotorSpeed back at 0 after the value sent with 0x50.
TEST(BootMode, RestartKeepsServiceDataAndResetsVolatileState) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  ASSERT_TRUE(client.Out(Client::Vendor(0x44, 0, 2), {0x80, 0x10}).good);
  ASSERT_TRUE(client.Out(Client::Vendor(0x50, 0, 3), {0x02, 0x58, 0x00}).good);
  RestartWith(scanner, client, 0xC7);
  Client after(scanner.Connect());
  EXPECT_EQ(after.In(Client::Vendor(0x43, 0, 2), 2).data, (std::vector<uint8_t>{0x80, 0x10}));
  EXPECT_EQ(scanner.StateJson()["paper"]["mainMotorSpeed"], 0);
}

}  // namespace
