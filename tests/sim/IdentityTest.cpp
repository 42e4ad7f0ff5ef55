// Identity as the tool reads it at opening: INQUIRY, the geometry page, boot mode.
#include <gtest/gtest.h>

#include "SimTestClient.h"

using simtest::Be16;
using simtest::Be32;
using simtest::Client;

namespace {

// Copies the bytes [from, to) into a string. Callers assert the response size before using it.
std::string Text(const std::vector<uint8_t>& data, size_t from, size_t to) {
  return std::string(data.begin() + from, data.begin() + to);
}

// For each case, byte 0 must be 0x06, bytes 8–15 hold the padded vendor, bytes 16–31 hold the
// model padded with spaces to 16, and bytes 32–35 hold the revision. An empty firmware string
// selects the model's default revision.
TEST(Identity, InquiryNamesVendorProductAndRevisionForEachModel) {
  struct Case {
    std::string model;
    std::string firmware;
  } cases[] = {{"KX-M410", ""}, {"KX-M400", ""}, {"KX-M410", "0.12"}};
  for (const auto& c : cases) {
    auto config = simtest::TestConfig(c.model);
    config.firmwareVersion = c.firmware;
    sim::VirtualScanner scanner(config);
    Client client(scanner.Connect());
    auto r = client.In(Client::Cdb6(0x12, 0, 0, 0, 36), 36);
    ASSERT_TRUE(r.good) << c.model;
    ASSERT_EQ(r.data.size(), 36u);
    EXPECT_EQ(r.data[0], 0x06);
    EXPECT_EQ(Text(r.data, 8, 16), "OSTRA   ");
    std::string product = c.model;
    product.resize(16, ' ');
    EXPECT_EQ(Text(r.data, 16, 32), product);
    const std::string expected = c.firmware.empty() ? (c.model == "KX-M400" ? "1.08" : "1.10") : c.firmware;
    EXPECT_EQ(Text(r.data, 32, 36), expected);
    EXPECT_EQ(scanner.Identify().friendlyName, "OSTRA " + c.model + " USB");
  }
}

// The response length follows the allocation length in CDB byte 4: 0x30 gives 48 bytes and 8 gives
// 8.
TEST(Identity, InquiryHonoursAllocationLengthOf48) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  auto r = client.In(Client::Cdb6(0x12, 0, 0, 0, 0x30), 48);
  ASSERT_TRUE(r.good);
  EXPECT_EQ(r.data.size(), 48u);
  auto shortRead = client.In(Client::Cdb6(0x12, 0, 0, 0, 8), 8);
  ASSERT_TRUE(shortRead.good);
  EXPECT_EQ(shortRead.data.size(), 8u);
}

// The geometry page is an INQUIRY with EVPD set, page 0xF0 and length 0x1E. It gives resolution
// 1200 at offset 5, the maximum width at offset 20 (one value for sensor versions 0–1, another for
// 2–3) and the maximum length at offset 24.
TEST(Identity, GeometryPageFollowsSensorVersionAndDocumentLength) {
  struct Case {
    int sensorVersion;
    uint32_t maxWidth;
  } cases[] = {{0, 11232}, {1, 11232}, {2, 10368}, {3, 10368}};
  for (const auto& c : cases) {
    auto config = simtest::TestConfig();
    config.sensorVersion = c.sensorVersion;
    sim::VirtualScanner scanner(config);
    Client client(scanner.Connect());
    auto r = client.In(Client::Cdb6(0x12, 0x01, 0xF0, 0, 0x1E), 30);
    ASSERT_TRUE(r.good);
    ASSERT_EQ(r.data.size(), 30u);
    EXPECT_EQ(Be16(r.data, 5), 1200);
    EXPECT_EQ(Be32(r.data, 20), c.maxWidth) << "sensor version " << c.sensorVersion;
    // 355.6 mm default maximum document length = 14 inches.
    EXPECT_EQ(Be32(r.data, 24), 14u * 1200u);
  }
}

// The 128-byte service page is read, bytes 60 and 62 are set to 2 and the page is written back
// with typed write 0x2A. The geometry then reports the 10368 width of sensor version 2.
TEST(Identity, SensorVersionWrittenToThePageChangesTheGeometry) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  auto page = client.In(Client::Typed(0x28, 0x8C, 0, 128), 128);
  ASSERT_TRUE(page.good);
  page.data[60] = 2;
  page.data[62] = 2;
  ASSERT_TRUE(client.Out(Client::Typed(0x2A, 0x8C, 0, 128), page.data).good);
  auto r = client.In(Client::Cdb6(0x12, 0x01, 0xF0, 0, 0x1E), 30);
  EXPECT_EQ(Be32(r.data, 20), 10368u);
}

// Page 0x80 with EVPD set and page 0xF0 without EVPD are both refused with 5/24/00.
TEST(Identity, UnknownInquiryPagesAreRefused) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  auto vpd = client.In(Client::Cdb6(0x12, 0x01, 0x80, 0, 30), 30);
  EXPECT_FALSE(vpd.good);
  EXPECT_EQ(vpd.SenseText(), "5/24/00");
  auto pageWithoutEvpd = client.In(Client::Cdb6(0x12, 0x00, 0xF0, 0, 30), 30);
  EXPECT_FALSE(pageWithoutEvpd.good);
  EXPECT_EQ(pageWithoutEvpd.SenseText(), "5/24/00");
}

// The inner block closes the application-mode client before the restart is awaited. In the boot
// loader, the revision is B1.0 and the geometry page is refused with key 5, but the six-byte
// opcode 0 command still succeeds.
TEST(Identity, BootModeReportsBootLoaderRevisionAndHasNoGeometryPage) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  {
    Client client(scanner.Connect());
    ASSERT_TRUE(client.None(Client::Vendor(0x65, 0, 0)).good);
  }
  ASSERT_TRUE(scanner.WaitUntilPresent(false, std::chrono::seconds(5)));
  ASSERT_TRUE(scanner.WaitUntilPresent(true, std::chrono::seconds(5)));
  Client client(scanner.Connect());
  EXPECT_EQ(client.Revision(), "B1.0");
  auto geometry = client.In(Client::Cdb6(0x12, 0x01, 0xF0, 0, 0x1E), 30);
  EXPECT_FALSE(geometry.good);
  EXPECT_EQ(geometry.Key(), 5);
  // The boot loader does not know the application's service commands.
  auto page = client.In(Client::Typed(0x28, 0x8C, 0, 128), 128);
  EXPECT_EQ(page.SenseText(), "5/20/00");
  EXPECT_TRUE(client.None(Client::Cdb6(0x00, 0, 0, 0, 0)).good);
}

// Opcode 0x15 takes a 12-byte page with code 3 and length 6 in bytes 4–5 and the unit in bytes
// 8–9. Page code 4 and a unit of 0 are both refused, and the state still reports 1200 afterwards.
TEST(Identity, SetMeasurementUnitAcceptsThePageAndRejectsBadOnes) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  std::vector<uint8_t> good(12, 0);
  good[4] = 3;
  good[5] = 6;
  good[8] = 0x04;
  good[9] = 0xB0;  // 1200
  EXPECT_TRUE(client.Out(Client::Cdb6(0x15, 0x10, 0, 0, 0x0C), good).good);
  auto badPage = good;
  badPage[4] = 4;
  EXPECT_EQ(client.Out(Client::Cdb6(0x15, 0x10, 0, 0, 0x0C), badPage).SenseText(), "5/26/00");
  auto zeroUnit = good;
  zeroUnit[8] = zeroUnit[9] = 0;
  EXPECT_EQ(client.Out(Client::Cdb6(0x15, 0x10, 0, 0, 0x0C), zeroUnit).SenseText(), "5/26/00");
  EXPECT_EQ(scanner.StateJson()["device"]["measurementUnit"], 1200);
}

}  // namespace
