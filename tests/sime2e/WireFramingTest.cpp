// The daemon against broken or hostile clients: a bad frame ends that connection only.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StiWireProtocol.h"
#include "sime2e/SimDaemonFixture.h"
#include "sime2e/WireTestClient.h"

namespace sime2e {
namespace {

using WireFramingTest = SimDaemonFixture;

// A named byte sequence sent exactly as listed, length prefix included.
struct BadFrame {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Prefixes the payload with its length as 4 big-endian bytes: the 1-byte payload {0x42} becomes
// {0, 0, 0, 1, 0x42}.
std::vector<uint8_t> Frame(std::vector<uint8_t> payload) {
  uint32_t n = uint32_t(payload.size());
  std::vector<uint8_t> frame{uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

TEST_F(WireFramingTest, MalformedFrameClosesOnlyItsConnection) {
  // Sent as a prefix with no body, so a closed connection shows the length was refused before any
  // body was awaited.
  const uint32_t tooLong = stiwire::kMaxFrame + 1;
  const std::vector<BadFrame> cases{
      {"empty frame", {0, 0, 0, 0}},
      {"length above the limit",
       {uint8_t(tooLong >> 24), uint8_t(tooLong >> 16), uint8_t(tooLong >> 8), uint8_t(tooLong)}},
      {"length 4 GiB", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"unknown operation", Frame({0x42})},
      {"reply sent by the client", Frame({0x80, 0, 0, 0, 0})},
      {"identify with trailing byte", Frame({1, 0})},
      {"lock without its timeout", Frame({2, 0, 0})},
      {"lock with trailing bytes", Frame({2, 0, 0, 0, 1, 9})},
      {"unlock with trailing byte", Frame({3, 7})},
      {"escape cut inside the code", Frame({4, 0, 0})},
      {"escape without blob length", Frame({4, 0, 0, 0, 1, 0, 0, 0, 72})},
      {"escape blob longer than the frame", Frame({4, 0, 0, 0, 1, 0, 0, 0, 72, 0, 0, 1, 0, 1, 2})},
      {"escape blob length 4 GiB", Frame({4, 0, 0, 0, 1, 0, 0, 0, 72, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"escape with junk after the blob", Frame({4, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 5})},
      {"bye with trailing byte", Frame({5, 1})},
  };
  auto daemon = Start();
  // Each case gets a fresh healthy connection, identified first so it is known to be served before
  // the hostile one connects.
  for (const BadFrame& bad : cases) {
    SCOPED_TRACE(bad.name);
    WireTestClient healthy(Socket());
    ASSERT_EQ(healthy.Identify().result, stiwire::kOk);

    WireTestClient hostile(Socket());
    hostile.SendRaw(bad.bytes);
    // Waits up to 20 s for the daemon to end the hostile connection.
    EXPECT_TRUE(hostile.ClosedByPeer(20'000));

    // Neither the daemon nor the other connection noticed.
    EXPECT_TRUE(daemon->Running());
    EXPECT_EQ(healthy.Identify().friendlyName, "OSTRA KX-M410 USB");
  }
}

TEST_F(WireFramingTest, ClientVanishingInsideAFrameLeavesTheDaemonServing) {
  auto daemon = Start();
  {
    WireTestClient quitter(Socket());
    quitter.SendRaw({0, 0, 0, 20, 4, 0, 0});  // promises 20 bytes, sends 3, leaves
  }
  // The quitter's socket closed at the brace above, mid-frame; a new connection must still be
  // served.
  WireTestClient next(Socket());
  EXPECT_EQ(next.Identify().result, stiwire::kOk);
}

TEST_F(WireFramingTest, ByeEndsTheConnectionWithoutReply) {
  auto daemon = Start();
  WireTestClient client(Socket());
  ASSERT_EQ(client.Identify().result, stiwire::kOk);
  // Bye reads no reply, so the end of stream is the only answer.
  client.Bye();
  EXPECT_TRUE(client.ClosedByPeer(20'000));
}

TEST_F(WireFramingTest, OutputLargerThanAFrameCanCarryIsRefusedNotFatal) {
  auto daemon = Start();
  WireTestClient client(Socket());
  ASSERT_EQ(client.Lock(60'000), stiwire::kOk);
  // Asking for kMaxFrame output bytes leaves no room in one reply frame for the reply's other
  // fields, so the daemon must refuse with kInvalidArgument.
  WireEscape escape = client.Escape(stiwire::kEscapeReadValue, {}, stiwire::kMaxFrame);
  EXPECT_EQ(escape.result, stiwire::kInvalidArgument);
  EXPECT_TRUE(escape.out.empty());
  EXPECT_EQ(client.Identify().result, stiwire::kOk);  // same connection still served
}

TEST_F(WireFramingTest, LockBelongsToItsConnectionAndGoesWithIt) {
  auto daemon = Start();
  WireTestClient holder(Socket());
  WireTestClient waiter(Socket());
  ASSERT_EQ(holder.Lock(60'000), stiwire::kOk);
  // The holder has the lock, so a 50 ms wait must time out.
  EXPECT_EQ(waiter.Lock(50), stiwire::kLockTimeout);
  holder.Bye();
  ASSERT_TRUE(holder.ClosedByPeer(20'000));
  // The lock is released when the holder's connection ends; a waiter gets it.
  EXPECT_EQ(waiter.Lock(20'000), stiwire::kOk);
}

}  // namespace
}  // namespace sime2e
