// Refused commands answer CHECK CONDITION with the sense of the command error table,
// and the sense stays available to REQUEST SENSE until fetched or replaced.
#include <gtest/gtest.h>

#include "SimTestClient.h"

using simtest::Client;

namespace {

// Each test gets a fresh scanner built from the shared test configuration and one client connected
// to it. Declaration order matters: client is initialised from scanner.Connect(), so scanner must
// be declared first.
class CommandErrors : public ::testing::Test {
protected:
  sim::VirtualScanner scanner{simtest::TestConfig()};
  Client client{scanner.Connect()};
};

// Table-driven: each row names a refused command, how it is sent and the sense text the device
// must answer with.
TEST_F(CommandErrors, MalformedCommandsGetTheirSense) {
  struct Case {
    const char* what;
    std::vector<uint8_t> cdb;
    int direction;  // 0 none, 1 in, 2 out
    std::vector<uint8_t> data;
    // inLength is only passed when direction is 1 (In). data is only sent when direction is 2
    // (Out). Rows of direction 0 leave both empty.
    uint32_t inLength;
    const char* sense;
  } cases[] = {
      {"unknown operation code", Client::Cdb6(0x07, 0, 0, 0, 0), 0, {}, 0, "5/20/00"},
      {"unknown READ data type", Client::Typed(0x28, 0x77, 0, 8), 1, {}, 8, "5/24/00"},
      {"unknown vendor sub-command", Client::Vendor(0x01, 0, 0), 0, {}, 0, "5/24/00"},
      {"service page qualifier 2", Client::Typed(0x28, 0x8C, 2, 128), 1, {}, 128, "5/24/00"},
      {"service page of 100 bytes", Client::Typed(0x28, 0x8C, 0, 100), 1, {}, 100, "5/24/00"},
      {"adjust data without qualifier 3", Client::Cdb10(0xE0, 0, 0, 40), 1, {}, 40, "5/24/00"},
      {"scale rate of 4 bytes", Client::Vendor(0x43, 0, 4), 1, {}, 4, "5/24/00"},
      {"unknown registration set", Client::Vendor(0x47, 0x0002, 6), 1, {}, 6, "5/24/00"},
      {"write without its data", Client::Vendor(0x44, 0, 2), 0, {}, 0, "5/1A/00"},
      {"LED drive above 8191", Client::Cdb10(0xE1, 0, 3, 40), 2,
       [] {
         // The 40-byte block is all zeros except 0x20 at byte 8, which the row's name puts one
         // above the 8191 limit.
         std::vector<uint8_t> d(40, 0);
         d[8] = 0x20;  // 8192
         return d;
       }(),
       0, "5/26/00"},
      {"scan mode page of unknown code", Client::Cdb6(0xD6, 0x10, 0, 0, 20), 2,
       [] {
         // Bytes 4 and 5 carry the page code and length. This row uses an unknown code 0x33. The
         // next row keeps the accepted 0x32/0x0E but sends 21 bytes instead of 20, so the two rows
         // tell an unknown code apart from a length mismatch.
         std::vector<uint8_t> d(20, 0);
         d[4] = 0x33;
         d[5] = 0x0E;
         return d;
       }(),
       0, "5/26/00"},
      {"scan mode record length mismatch", Client::Cdb6(0xD6, 0x10, 0, 0, 21), 2,
       [] {
         std::vector<uint8_t> d(21, 0);
         d[4] = 0x32;
         d[5] = 0x0E;
         return d;
       }(),
       0, "5/1A/00"},
      {"three windows", Client::Cdb6(0x1B, 0, 0, 0, 3), 2, {0, 1, 2}, 0, "5/2C/01"},
      {"scan without windows", Client::Cdb6(0x1B, 0, 0, 0, 1), 2, {0}, 0, "5/2C/00"},
      {"image read without a scan", Client::Cdb10(0x28, 0, 0, 1024), 1, {}, 1024, "5/2C/00"},
      {"time log without its key", Client::Cdb10(0xFD, 0, 0, 12), 1, {}, 12, "5/24/00"},
      {"flash erase by the application", Client::Cdb10(0x2C, 0, 0x10000000, 0), 0, {}, 0, "5/2C/00"},
      {"memory read outside the map", Client::Cdb10(0x3B, 0, 0x70000000, 4), 1, {}, 4, "5/24/00"},
      {"memory write into flash", Client::Cdb10(0x3C, 0, 0x10000000, 1), 2, {0}, 0, "5/24/00"},
  };
  // Dispatch on direction: 0 goes through None, 1 through In with inLength, and anything else
  // through Out with data.
  for (const auto& c : cases) {
    simtest::Result r = c.direction == 0   ? client.None(c.cdb)
                        : c.direction == 1 ? client.In(c.cdb, c.inLength)
                                           : client.Out(c.cdb, c.data);
    // The escape itself must succeed and only the command status may fail. A driver-level refusal
    // stops the whole loop here instead of showing up as a sense mismatch.
    ASSERT_EQ(r.escapeResult, stiwire::kOk) << c.what;
    EXPECT_FALSE(r.good) << c.what;
    // SenseText renders key/ASC/ASCQ in hex, so key 5 with ASC 0x24 and ASCQ 0 compares as
    // "5/24/00".
    EXPECT_EQ(r.SenseText(), c.sense) << c.what;
  }
}

TEST_F(CommandErrors, SenseIsFixedFormatAndClearedOnceFetched) {
  auto failed = client.None(Client::Cdb6(0x07, 0, 0, 0, 0));
  ASSERT_FALSE(failed.good);
  // Fixed-format sense is 18 bytes. Masking byte 0 with 0x7F ignores its top bit. Byte 7 is the
  // additional length, 18 − 8 = 10.
  ASSERT_EQ(failed.sense.size(), 18u);
  EXPECT_EQ(failed.sense[0] & 0x7F, 0x70);
  EXPECT_EQ(failed.sense[7], 10);
  // The client fetched it; a second REQUEST SENSE finds nothing.
  auto again = client.In(Client::Cdb6(0x03, 0, 0, 0, 14), 14);
  ASSERT_TRUE(again.good);
  ASSERT_EQ(again.data.size(), 14u);
  // Bytes 2 and 12 hold the sense key and ASC in fixed format. Both zero means no sense was
  // pending.
  EXPECT_EQ(again.data[2], 0);
  EXPECT_EQ(again.data[12], 0);
}

TEST_F(CommandErrors, NextCommandReplacesUnfetchedSense) {
  // Fail a command but do not ask for its sense: send the raw record by hand.
  std::vector<uint8_t> record(28, 0);
  // The record repeats the unknown opcode 0x07 from the first test and puts 6 in byte 14, as every
  // six-byte record in these tests does.
  record[4] = 0x07;
  record[14] = 6;
  auto reply = client.Raw(record, 72);
  ASSERT_EQ(reply.result, stiwire::kOk);
  ASSERT_EQ(reply.out[0], 0);  // failed
  // A command that succeeds in between must discard the sense that was never fetched.
  ASSERT_TRUE(client.None(Client::Cdb6(0x00, 0, 0, 0, 0)).good);
  auto sense = client.In(Client::Cdb6(0x03, 0, 0, 0, 14), 14);
  EXPECT_EQ(sense.data[12], 0) << "sense of the failed command must be gone after a good one";
}

// One connection fails a command without fetching its sense, and a second connection to the same
// scanner must then find no sense of its own.
TEST_F(CommandErrors, SenseBelongsToItsConnection) {
  Client other(scanner.Connect(), false);
  // The fixture's client has to release the device lock before other can take it. other is built
  // with false and locks explicitly, as in the concurrency tests.
  ASSERT_EQ(client.Endpoint().Unlock(), stiwire::kOk);
  ASSERT_EQ(other.Endpoint().Lock(100), stiwire::kOk);
  std::vector<uint8_t> record(28, 0);
  record[4] = 0x07;
  record[14] = 6;
  ASSERT_EQ(other.Raw(record, 72).out[0], 0);
  ASSERT_EQ(other.Endpoint().Unlock(), stiwire::kOk);
  ASSERT_EQ(client.Endpoint().Lock(100), stiwire::kOk);
  auto mine = client.In(Client::Cdb6(0x03, 0, 0, 0, 14), 14);
  EXPECT_EQ(mine.data[12], 0);
}

// These checks are made by the driver before any command runs, so each returns an escape result
// rather than a sense: a 10-byte record, CDB length 12, announced data missing from the record, an
// output buffer that is too small, and an unknown escape code.
TEST_F(CommandErrors, MalformedRecordsAreRefusedByTheDriver) {
  EXPECT_EQ(client.Raw(std::vector<uint8_t>(10, 0), 72).result, stiwire::kInvalidArgument);
  std::vector<uint8_t> badCdbLength(28, 0);
  badCdbLength[14] = 12;
  EXPECT_EQ(client.Raw(badCdbLength, 72).result, stiwire::kInvalidArgument);
  std::vector<uint8_t> missingData(28, 0);
  missingData[0] = 2;   // data out
  missingData[14] = 10;
  missingData[20] = 64;  // 64 bytes announced, 4 present
  EXPECT_EQ(client.Raw(missingData, 72).result, stiwire::kInvalidArgument);
  std::vector<uint8_t> tur(28, 0);
  tur[14] = 6;
  EXPECT_EQ(client.Raw(tur, 16).result, stiwire::kInvalidArgument) << "output smaller than the status block";
  // The record is a valid six-byte command, so only escape code 7 is at fault. Pass-through uses
  // code 1 in the concurrency tests.
  EXPECT_EQ(client.Endpoint().Escape(7, tur, 72).result, stiwire::kInvalidArgument);
}

// The mode escape reads back four bytes with the value in the first: it starts at 1 and reads 2
// after writing {2, 0, 0, 0}.
TEST_F(CommandErrors, EscapesOtherThanPassThroughCarryDriverValues) {
  auto mode = client.Endpoint().Escape(stiwire::kEscapeReadMode, {}, 4);
  ASSERT_EQ(mode.result, stiwire::kOk);
  ASSERT_EQ(mode.out.size(), 4u);
  EXPECT_EQ(mode.out[0], 1);
  ASSERT_EQ(client.Endpoint().Escape(stiwire::kEscapeWriteMode, {2, 0, 0, 0}, 0).result, stiwire::kOk);
  EXPECT_EQ(client.Endpoint().Escape(stiwire::kEscapeReadMode, {}, 4).out[0], 2);
  // A one-byte input to kEscapeWriteValue is refused.
  EXPECT_EQ(client.Endpoint().Escape(stiwire::kEscapeWriteValue, {1}, 0).result, stiwire::kInvalidArgument);
}

}  // namespace
