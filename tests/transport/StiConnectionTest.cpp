/*
 * Exercises the process-wide StiConnection: requests it refuses, the reference count that lets
 * transports share one connection and one worker thread, and its per-device value store and
 * launch-application registry. Every Acquire in these tests is balanced by a Release. Two of the
 * tests then check that ReferenceCount falls back to zero, so a reference left behind shows up
 * there.
 */
#include <gtest/gtest.h>

#include "FakeScanner.h"
#include "TransportTestSupport.h"
#include "device/CSTIIF.h"
#include "platform/sti/StiConnection.h"

using namespace transport_test;

TEST(StiConnection, UnknownRequestTypesFail) {
  sti::StiConnection* connection = sti::StiConnection::Acquire();
  ASSERT_NE(connection, nullptr);
  // Types outside the known set answer kGeneralFailure. The set includes one with a high bit
  // pattern, and the streamed type names the case that failed.
  for (uint32_t type : {15u, 99u, 0x8002u}) {
    sti::StiRequest request;
    request.type = type;
    EXPECT_EQ(connection->Call(request), stiwire::kGeneralFailure) << type;
  }
  // Requests that miss their device answer instead of crashing the worker.
  sti::StiRequest lock;
  // A lock request that names no device is reported as an invalid argument rather than a general
  // failure.
  lock.type = sti::kStiLockDevice;
  EXPECT_EQ(connection->Call(lock), stiwire::kInvalidArgument);
  connection->Release();
  EXPECT_EQ(sti::StiConnection::ReferenceCount(), 0);
}

TEST(StiConnection, TransportsShareOneConnectionUntilTheLastCloses) {
  ScopedDeviceDirectory directory;
  FakeScanner scanner;
  RegisteredFake registered(scanner);
  CSTIIF first, second;
  AcceptNames(first, {"STI\\OSTRA KX-M410 USB"});
  ASSERT_TRUE(first.Open());
  ASSERT_TRUE(second.OpenConnection());
  // Acquire adds a reference of its own, so the worker id is read and the reference dropped at
  // once, leaving the count as the transports set it.
  sti::StiConnection* a = sti::StiConnection::Acquire();
  const auto worker = a->WorkerThreadId();
  a->Release();
  // The transport, its open device and the second transport hold one reference each.
  EXPECT_EQ(sti::StiConnection::ReferenceCount(), 3);

  // Closing the first transport drops both its own reference and its open device's, taking the
  // count from 3 to 1.
  first.Close();
  EXPECT_EQ(sti::StiConnection::ReferenceCount(), 1);
  sti::StiConnection* b = sti::StiConnection::Acquire();
  // An unchanged worker id shows the connection was kept alive by the second transport, not torn
  // down and rebuilt.
  EXPECT_EQ(b->WorkerThreadId(), worker);
  b->Release();
  second.CloseConnection();
  EXPECT_EQ(sti::StiConnection::ReferenceCount(), 0);
}

TEST(StiConnection, DeviceValuesAndLaunchApplications) {
  sti::StiConnection* connection = sti::StiConnection::Acquire();
  ASSERT_NE(connection, nullptr);
  // Values live as long as the process: a name of its own for every run of this test.
  static int run = 0;
  // The first run in a process uses "local:test-1" and a repeated run uses "local:test-2", so the
  // opening Get still finds no value.
  const std::string device = "local:test-" + std::to_string(++run);
  std::vector<uint8_t> value;
  EXPECT_NE(connection->GetDeviceValue(device, "Mode", value), stiwire::kOk);
  ASSERT_EQ(connection->SetDeviceValue(device, "Mode", {1, 2}), stiwire::kOk);
  ASSERT_EQ(connection->GetDeviceValue(device, "Mode", value), stiwire::kOk);
  EXPECT_EQ(value, (std::vector<uint8_t>{1, 2}));

  EXPECT_EQ(connection->RegisterLaunchApplication("tool", "/usr/bin/m410tool"), stiwire::kOk);
  EXPECT_EQ(connection->UnregisterLaunchApplication("tool"), stiwire::kOk);
  // The second unregister fails, which shows the first one really removed the entry.
  EXPECT_NE(connection->UnregisterLaunchApplication("tool"), stiwire::kOk);
  connection->Release();
}
