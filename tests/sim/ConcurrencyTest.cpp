// One device, many connections on many threads: locks belong to connections and
// commands are serialised inside the device.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SimTestClient.h"

using simtest::Be16;
using simtest::Client;

namespace {

// Locks belong to connections. While first holds the lock, second can neither lock, unlock nor
// send, and it gets the lock as soon as first is destroyed.
TEST(Concurrency, LockIsExclusivePerConnectionAndReleasedOnDrop) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  auto first = scanner.Connect();
  auto second = scanner.Connect();
  ASSERT_EQ(first->Lock(100), stiwire::kOk);
  EXPECT_EQ(second->Lock(20), stiwire::kLockTimeout);
  EXPECT_EQ(second->Unlock(), stiwire::kNotLocked);
  std::vector<uint8_t> tur(28, 0);
  tur[14] = 6;
  // Escape code 1 is pass-through. Without the lock it is refused with kNotLocked before the
  // command reaches the device.
  EXPECT_EQ(second->Escape(1, tur, 72).result, stiwire::kNotLocked);
  // The waiter blocks in Lock for up to 5000 ms. The join only returns once first.reset() has
  // handed the lock over, or once the wait times out and the expectation fails.
  std::thread waiter([&] { EXPECT_EQ(second->Lock(5000), stiwire::kOk); });
  first.reset();  // dropping the connection frees its lock
  waiter.join();
  EXPECT_EQ(second->Escape(1, tur, 72).result, stiwire::kOk);
}

// Four threads each run 25 locked read-increment-write rounds on the scale rate. A lost update or
// a skipped round would leave the final value short.
TEST(Concurrency, ThreadsTakingTurnsNeverLoseAnUpdate) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      Client client(scanner.Connect(), false);
      for (int i = 0; i < kRounds; ++i) {
        // A lock timeout counts as a failure and skips the round, so the final total would also
        // come up short.
        if (client.Endpoint().Lock(10000) != stiwire::kOk) {
          ++failures;
          continue;
        }
        // Read-modify-write of the scale rate under the lock.
        auto r = client.In(Client::Vendor(0x43, 0, 2), 2);
        const uint16_t value = Be16(r.data, 0);
        // A failed read or write counts as a failure, but the unlock below still runs so the other
        // threads are not blocked.
        if (!r.good || !client.Out(Client::Vendor(0x44, 0, 2), simtest::BeBytes16(value + 1)).good) ++failures;
        client.Endpoint().Unlock();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  Client check(scanner.Connect());
  // The scale rate starts at 0x8000 = 32768 (FaultTest reads it as 0x80 0x00). Adding 4 × 25 = 100
  // increments gives 32868.
  EXPECT_EQ(Be16(check.In(Client::Vendor(0x43, 0, 2), 2).data, 0), 32768 + kThreads * kRounds);
}

// A controller thread keeps calling Control and StateJson while the main thread sends 200
// commands, and every command must still succeed.
TEST(Concurrency, ControlAndCommandsInterleaveSafely) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  std::atomic<bool> stop{false};
  std::thread controller([&] {
    for (int i = 0; !stop; ++i) {
      // The tray argument cycles through 0 to 9.
      scanner.Control({{"op", "paper"}, {"tray", i % 10}});
      scanner.StateJson();
    }
  });
  Client client(scanner.Connect());
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(client.In(Client::Vendor(0x52, 0, 4), 4).good);
  stop = true;
  controller.join();
}

// The endpoint is kept alive after the scanner is destroyed. It must then report not present and
// refuse pass-through with kDeviceNotConnected, even though it had taken the lock.
TEST(Concurrency, ConnectionsOutliveTheScanner) {
  std::unique_ptr<stiwire::DeviceEndpoint> endpoint;
  {
    sim::VirtualScanner scanner(simtest::TestConfig());
    endpoint = scanner.Connect();
    ASSERT_EQ(endpoint->Lock(100), stiwire::kOk);
  }
  EXPECT_FALSE(endpoint->IsPresent());
  std::vector<uint8_t> tur(28, 0);
  tur[14] = 6;
  EXPECT_EQ(endpoint->Escape(1, tur, 72).result, stiwire::kDeviceNotConnected);
}

}  // namespace
