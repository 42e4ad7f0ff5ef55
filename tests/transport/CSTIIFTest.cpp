/*
 * Tests the CSTIIF transport against FakeScanner devices registered in a scoped device directory.
 * It covers name matching, opening and locking, the mode word at open, how commands and their
 * records reach the device, sense fetching after failures, presence, reset, and running all
 * commands on one worker thread. The parameterised cases run once per pass-through layout, and
 * each checks at teardown that no connection reference is left.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "FakeScanner.h"
#include "TransportTestSupport.h"
#include "device/CCDB.h"
#include "device/CCmdError.h"
#include "device/CSTIIF.h"
#include "platform/sti/StiConnection.h"

using namespace transport_test;

namespace {
const std::string kAcceptedM410 = "STI\\OSTRA KX-M410 USB";
const std::string kAcceptedM400 = "STI\\OSTRA KX-M400 USB";
constexpr uint8_t kInquiry[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
constexpr uint8_t kTestUnitReady[6] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kSend10[10] = {0x2A, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00};

std::vector<uint8_t> RequestSenseBlock() { return {0x03, 0x00, 0x00, 0x00, 0x0E, 0x00}; }

// Every case runs with both record layouts: the device must see the same commands.
class CSTIIFTest : public testing::TestWithParam<sti::PassThroughLayout> {
protected:
  CSTIIFTest() : layout_(GetParam()) {}
  // Every acquired connection must be released by the end of a case, including cases where the
  // open failed.
  void TearDown() override { EXPECT_EQ(sti::StiConnection::ReferenceCount(), 0) << "connection leaked"; }

  ScopedDeviceDirectory directory_;
  ScopedLayout layout_;
};

// The name generator gives each instantiation a readable suffix, Native or ByValue.
INSTANTIATE_TEST_SUITE_P(Layouts, CSTIIFTest,
                         testing::Values(sti::PassThroughLayout::ByValue, sti::PassThroughLayout::Native),
                         [](const auto& info) {
                           return info.param == sti::PassThroughLayout::Native ? "Native" : "ByValue";
                         });
}  // namespace

TEST(CSTIIFNames, AcceptedNameMatching) {
  struct Case {
    std::string accepted;
    std::string friendly;
    bool matches;
  };
  const Case cases[] = {
      {kAcceptedM410, "OSTRA KX-M410 USB", true},
      {kAcceptedM410, "OSTRA KX-M410 USB #2", true},  // a numbered second device
      {kAcceptedM410, "ostra kx-m410 usb", false},    // case-sensitive
      {"STI\\ostra kx-m410 usb", "OSTRA KX-M410 USB", false},
      {kAcceptedM410, "OSTRA KX-M410", false},  // shorter than the accepted rest
      {kAcceptedM410, "OSTRA KX-M400 USB", false},
      {"OSTRA KX-M410 USB", "OSTRA KX-M410 USB", false},  // no prefix
      {"sti\\OSTRA KX-M410 USB", "OSTRA KX-M410 USB", false},
      {"ASPI\\OSTRA KX-M410", "OSTRA KX-M410 USB", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSTIIF::NameMatches(c.accepted, c.friendly), c.matches) << c.accepted << " vs " << c.friendly;
}

TEST_P(CSTIIFTest, OpensTheFirstMatchingDeviceAndLocksIt) {
  FakeScanner other("OSTRA KX-M400 USB");
  FakeScanner second("OSTRA KX-M410 USB #2");
  // The M400 is registered too but is not accepted, so it must never be connected.
  RegisteredFake a(other), b(second);
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});

  ASSERT_TRUE(transport.Open());
  // The opened name is the accepted entry that matched, not the device's friendly name with its
  // "#2".
  EXPECT_EQ(transport.GetOpenedDeviceName(), kAcceptedM410);
  EXPECT_EQ(other.connectCalls, 0);
  EXPECT_EQ(second.lockCalls, 1);
  // Opening locks the device exactly once with a timeout of 60000, and Close must undo both the
  // lock and the connection.
  EXPECT_EQ(second.lastLockTimeout, 60000u);

  transport.Close();
  EXPECT_EQ(second.unlockCalls, 1);
  EXPECT_EQ(second.openConnections, 0);
}

TEST_P(CSTIIFTest, AcceptedNamesAreTriedInTheirOrderForEachDevice) {
  FakeScanner m400("OSTRA KX-M400 USB");
  RegisteredFake a(m400);
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410, kAcceptedM400});
  // With only an M400 present, the M410 entry fails for that device and the M400 entry, tried
  // next, opens it.
  ASSERT_TRUE(transport.Open());
  EXPECT_EQ(transport.GetOpenedDeviceName(), kAcceptedM400);
  transport.Close();
}

TEST_P(CSTIIFTest, OpenOnAnOpenTransportListsNothing) {
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  ASSERT_TRUE(transport.Open());
  const int identified = scanner.identifyCalls;
  const int connected = scanner.connectCalls;

  // A second Open on an open transport reports success without identifying, connecting or locking
  // again.
  EXPECT_TRUE(transport.Open());
  EXPECT_EQ(scanner.identifyCalls, identified);
  EXPECT_EQ(scanner.connectCalls, connected);
  EXPECT_EQ(scanner.lockCalls, 1);
  transport.Close();
}

TEST_P(CSTIIFTest, OpenFailsAndLetsGoOfEverything) {
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  {
    // Three failures in turn: no names at all, no matching device, and a lock that times out.
    CSTIIF transport;  // no accepted names at all
    EXPECT_FALSE(transport.Open());
  }
  {
    CSTIIF transport;
    AcceptNames(transport, {kAcceptedM400});
    EXPECT_FALSE(transport.Open());
    EXPECT_EQ(scanner.connectCalls, 0);
  }
  {
    scanner.lockResult = stiwire::kLockTimeout;
    CSTIIF transport;
    AcceptNames(transport, {kAcceptedM410});
    EXPECT_FALSE(transport.Open());
    EXPECT_FALSE(transport.IsOpen());
    // A failed lock must still drop the connection, and there is nothing to unlock because the
    // lock was never held.
    EXPECT_EQ(scanner.openConnections, 0);
    EXPECT_EQ(scanner.unlockCalls, 0);
  }
  EXPECT_EQ(sti::StiConnection::ReferenceCount(), 0);
}

TEST_P(CSTIIFTest, DriverModeWordAtOpen) {
  struct Case {
    const char* name;
    uint32_t mode;
    bool readFails;
    bool writeFails;
    bool opens;
    bool flag;
    std::vector<uint32_t> writes;
  };
  const Case cases[] = {
      {"mode 1 is confirmed", 1, false, false, true, true, {1}},
      {"mode 2 is left alone", 2, false, false, true, false, {}},
      {"unreadable counts as 2", 1, true, false, true, false, {}},
      {"failed confirmation fails the open", 1, false, true, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScanner scanner;
    scanner.modeWord = c.mode;
    scanner.failModeRead = c.readFails;
    scanner.failModeWrite = c.writeFails;
    RegisteredFake registered(scanner);
    CSTIIF transport;
    AcceptNames(transport, {kAcceptedM410});
    EXPECT_EQ(transport.Open(), c.opens);
    EXPECT_EQ(transport.IsModeFlagSet(), c.flag);
    EXPECT_EQ(scanner.ModeWrites(), c.writes);
    transport.Close();
    // Even the open that failed on the mode write leaves exactly one unlock by the time Close
    // returns.
    EXPECT_EQ(scanner.unlockCalls, 1);
    EXPECT_EQ(scanner.openConnections, 0);
  }
}

TEST_P(CSTIIFTest, CommandsReachTheDeviceAsSent) {
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  // Data-in commands (direction 1) get bytes 0xA0 plus their index, so the test can see that the
  // whole buffer arrived.
  scanner.SetHandler([](const ReceivedCommand& c) {
    CommandReply reply;
    if (c.direction == 1) {
      reply.dataIn.resize(c.dataLength);
      for (size_t i = 0; i < reply.dataIn.size(); ++i) reply.dataIn[i] = static_cast<uint8_t>(0xA0 + i);
    }
    return reply;
  });
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  ASSERT_TRUE(transport.Open());

  CByteArray inquiry(36);
  EXPECT_GE(transport.ReadData(CCDB(kInquiry), inquiry), 0);
  EXPECT_EQ(inquiry[0], 0xA0);
  EXPECT_EQ(inquiry[35], 0xA0 + 35);
  const uint8_t record[5] = {9, 8, 7, 6, 5};
  EXPECT_GE(transport.WriteData(CCDB(kSend10), record, sizeof record), 0);
  EXPECT_GE(transport.NoData(CCDB(kTestUnitReady)), 0);

  const auto commands = scanner.Commands();
  ASSERT_EQ(commands.size(), 3u);
  // Directions as recorded: 1 for the data-in command, 2 for the data-out one with its five bytes,
  // and 0 for the one without data.
  EXPECT_EQ(commands[0].direction, 1u);
  EXPECT_EQ(commands[0].cdb, std::vector<uint8_t>(kInquiry, kInquiry + 6));
  EXPECT_EQ(commands[0].dataLength, 36u);
  EXPECT_EQ(commands[1].direction, 2u);
  EXPECT_EQ(commands[1].cdb, std::vector<uint8_t>(kSend10, kSend10 + 10));
  EXPECT_EQ(commands[1].dataOut, std::vector<uint8_t>(record, record + 5));
  EXPECT_EQ(commands[2].direction, 0u);
  EXPECT_EQ(commands[2].dataLength, 0u);
  transport.Close();
}

TEST_P(CSTIIFTest, RecordSizesTheDeviceSees) {
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  ASSERT_TRUE(transport.Open());

  CByteArray four(4), five(5);
  transport.ReadData(CCDB(kInquiry), four);
  transport.WriteData(CCDB(kSend10), four);
  transport.WriteData(CCDB(kSend10), five);
  const auto commands = scanner.Commands();
  ASSERT_EQ(commands.size(), 3u);
  // These sizes must be the same for both layouts; a write record grows by one byte per data byte,
  // 28 for four bytes and 29 for five.
  EXPECT_EQ(commands[0].outputSize, 72u);  // read of 4
  EXPECT_EQ(commands[1].inputSize, 28u);   // write of 4
  EXPECT_EQ(commands[2].inputSize, 29u);   // write of 5
  transport.Close();
}

TEST(CSTIIFMarkers, UnreturnedReadDataKeepsTheMarkers) {
  ScopedDeviceDirectory directory;
  // Only the ByValue layout is tried here.
  ScopedLayout layout(sti::PassThroughLayout::ByValue);
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  // Good status, but the data never comes: what the caller gets is the prepared buffer.
  scanner.SetHandler([](const ReceivedCommand&) { return CommandReply{true, {}, 68}; });
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  ASSERT_TRUE(transport.Open());

  CByteArray data(1024);
  // The 0xEE fill would show any byte the transport leaves alone; the test expects 0x62 at offsets
  // 0, 256 and 1023 and zero everywhere else.
  data.Vector().assign(1024, 0xEE);
  transport.ReadData(CCDB(kInquiry), data);
  for (size_t i = 0; i < data.GetSize(); ++i) {
    const bool marker = i == 0 || i == 256 || i == 1023;
    EXPECT_EQ(data[i], marker ? 0x62 : 0x00) << "at " << i;
  }
  transport.Close();
}

TEST_P(CSTIIFTest, FailedCommandFetchesItsSense) {
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  scanner.SetSense(3, 0x80, 0x01);
  // Every command but REQUEST SENSE fails; the sense reply carries key 3 at byte 2 and 0x80, 0x01
  // at bytes 12 and 13.
  scanner.SetHandler([&](const ReceivedCommand& c) {
    if (FakeScanner::IsRequestSense(c)) {
      std::vector<uint8_t> sense(14, 0);
      sense[0] = 0x70;
      sense[2] = 3;
      sense[12] = 0x80;
      sense[13] = 0x01;
      return CommandReply{true, sense, {}};
    }
    return CommandReply{false, {}, {}};
  });
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  ASSERT_TRUE(transport.Open());

  try {
    transport.NoData(CCDB(kTestUnitReady));
    FAIL() << "no error thrown";
  } catch (const CCmdError& error) {
    EXPECT_TRUE(error.HasSense());
    EXPECT_EQ(error.GetRequestStatus(), CCmdError::kStatusCompletedWithError);
    EXPECT_TRUE(error.IsSense(3, 0x80, 0x01));
    // The error's text comes from that key and code pair.
    EXPECT_EQ(error.GetErrorText(), "Scanner cover is open.");
  }
  const auto commands = scanner.Commands();
  // Exactly two commands: the failed one, then the sense fetch as a 14-byte data-in command.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1].cdb, RequestSenseBlock());
  EXPECT_EQ(commands[1].direction, 1u);
  EXPECT_EQ(commands[1].dataLength, 14u);
  transport.Close();
}

TEST_P(CSTIIFTest, FailingRequestSenseStillGivesExactlyOneError) {
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  // Here REQUEST SENSE fails as well, and that failure must not start another sense fetch.
  scanner.SetHandler([](const ReceivedCommand&) { return CommandReply{false, {}, {}}; });
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  ASSERT_TRUE(transport.Open());

  int errors = 0;
  try {
    transport.NoData(CCDB(kTestUnitReady));
  } catch (const CCmdError& error) {
    ++errors;
    // With no sense to be had, the error carries key 0 and ASC/ASCQ 0.
    EXPECT_EQ(error.GetSenseKey(), 0);
    EXPECT_EQ(error.GetASCASCQ(), 0);
  }
  EXPECT_EQ(errors, 1);
  auto commands = scanner.Commands();
  ASSERT_EQ(commands.size(), 2u);  // the command and one REQUEST SENSE, never a second
  EXPECT_EQ(commands[1].cdb, RequestSenseBlock());

  // The guard is over once the error is out: the next failure fetches its sense again.
  scanner.ClearCommands();
  EXPECT_THROW(transport.NoData(CCDB(kTestUnitReady)), CCmdError);
  EXPECT_EQ(scanner.Commands().size(), 2u);
  transport.Close();
}

TEST_P(CSTIIFTest, DeviceThatWentAwayFailsCommandsWithoutSense) {
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  ASSERT_TRUE(transport.Open());
  // The device leaves while the transport stays open.
  scanner.present = false;
  CByteArray data(36);
  EXPECT_THROW(transport.ReadData(CCDB(kInquiry), data), CCmdError);
  EXPECT_EQ(transport.GetDriverValue(), 0u);
  EXPECT_TRUE(transport.IsDevicePresent());  // an open device counts as present
  transport.Close();

  CSTIIF closed;
  // A transport that was never opened throws as well.
  EXPECT_THROW(closed.NoData(CCDB(kTestUnitReady)), CCmdError);
}

TEST_P(CSTIIFTest, DriverValue) {
  FakeScanner scanner;
  scanner.driverValue = 0x12345678;
  RegisteredFake registered(scanner);
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  EXPECT_EQ(transport.GetDriverValue(), 0u);  // nothing open
  ASSERT_TRUE(transport.Open());
  EXPECT_EQ(transport.GetDriverValue(), 0x12345678u);
  transport.Close();
}

TEST_P(CSTIIFTest, PresenceCheckOpensNothing) {
  FakeScanner scanner("OSTRA KX-M400 USB #2");
  RegisteredFake registered(scanner);
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  // Only the M400, numbered "#2", is listed, so the M410-only list finds nothing; adding the M400
  // name finds it.
  EXPECT_FALSE(transport.IsDevicePresent());
  AcceptNames(transport, {kAcceptedM410, kAcceptedM400});
  EXPECT_TRUE(transport.IsDevicePresent());
  scanner.present = false;  // restarting: not listed
  EXPECT_FALSE(transport.IsDevicePresent());
  // Presence checks only list devices: no connection is made and the transport stays closed.
  EXPECT_EQ(scanner.connectCalls, 0);
  EXPECT_FALSE(transport.IsOpen());
  transport.Close();
}

TEST_P(CSTIIFTest, ResetClosesAndOpensAgain) {
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  ASSERT_TRUE(transport.Open());
  transport.Reset();
  EXPECT_TRUE(transport.IsOpen());
  // Reset is one close and one open: a second lock, one unlock in between, and still a single open
  // connection.
  EXPECT_EQ(scanner.lockCalls, 2);
  EXPECT_EQ(scanner.unlockCalls, 1);
  EXPECT_EQ(scanner.openConnections, 1);
  transport.Close();
}

TEST_P(CSTIIFTest, CommandsFromManyThreadsRunOneAtATimeOnTheWorker) {
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  // Each failing command must be followed by its own REQUEST SENSE, whatever other threads do.
  scanner.SetHandler([](const ReceivedCommand& c) {
    if (FakeScanner::IsRequestSense(c)) {
      std::vector<uint8_t> sense(14, 0);
      sense[2] = 5;
      sense[12] = 0x24;
      return CommandReply{true, sense, {}};
    }
    // Commands whose first block byte is zero (the test-unit-ready block here) fail; all others
    // succeed, with zeroed data-in of the requested length.
    return CommandReply{c.cdb[0] != 0x00, std::vector<uint8_t>(c.direction == 1 ? c.dataLength : 0, 0), {}};
  });
  CSTIIF transport;
  AcceptNames(transport, {kAcceptedM410});
  ASSERT_TRUE(transport.Open());
  // Acquire and Release are paired so that the teardown reference count still comes out zero.
  sti::StiConnection* connection = sti::StiConnection::Acquire();
  ASSERT_NE(connection, nullptr);
  const std::thread::id worker = connection->WorkerThreadId();
  connection->Release();

  constexpr int kThreads = 4;
  constexpr int kCommandsEach = 25;
  std::atomic<int> wrongErrors{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCommandsEach; ++i) {
        // The parity of i + t alternates the two kinds: threads 0 and 2 send 13 failing commands
        // each and threads 1 and 3 send 12, 50 in all.
        if ((i + t) % 2) {
          CByteArray data(36);
          transport.ReadData(CCDB(kInquiry), data);
        } else {
          try {
            transport.NoData(CCDB(kTestUnitReady));
            // Reaching this line means the failing command did not throw, which counts as a wrong
            // result.
            ++wrongErrors;
          } catch (const CCmdError& error) {
            if (!error.IsSense(5, 0x24, 0)) ++wrongErrors;
          }
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(wrongErrors, 0);
  EXPECT_EQ(scanner.maxConcurrentEscapes, 1);
  const auto commands = scanner.Commands();
  // 100 commands plus one REQUEST SENSE for each of the 50 failing ones gives 150.
  EXPECT_EQ(commands.size(), static_cast<size_t>(kThreads * kCommandsEach + kThreads * kCommandsEach / 2));
  for (size_t i = 0; i < commands.size(); ++i) {
    EXPECT_EQ(commands[i].thread, worker);
    if (commands[i].cdb[0] == 0x00) {
      ASSERT_LT(i + 1, commands.size());
      // Each sense fetch must directly follow its own failed command, with no other thread's
      // command in between.
      EXPECT_EQ(commands[i + 1].cdb, RequestSenseBlock()) << "failed command " << i << " lost its sense";
    }
  }
  // Every call the fake saw, not only the commands, must come from the worker thread.
  for (const auto& id : scanner.CallThreads()) EXPECT_EQ(id, worker);
  transport.Close();
}
