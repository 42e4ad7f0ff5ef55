/*
 * Drives StiSocketEndpoint against a FakeDaemon over a Unix socket in a scratch device directory.
 * It checks the requests the daemon records, how daemon faults end a session, and which socket
 * files StiDeviceRegistry lists and will connect to. Each test makes its own
 * ScopedDeviceDirectory, so the registry sees only the daemons that test starts and nothing a
 * developer has running.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>

#include "FakeDaemon.h"
#include "TransportTestSupport.h"
#include "platform/sti/StiDeviceRegistry.h"
#include "platform/sti/StiSocketEndpoint.h"

using namespace transport_test;
using Misbehaviour = FakeDaemon::Misbehaviour;

TEST(StiSocketEndpoint, SpeaksTheWireProtocol) {
  ScopedDeviceDirectory dir;
  FakeDaemon daemon(dir.Path() + "/m410.sock", "OSTRA KX-M410 USB");
  // A canned escape reply, expected back unchanged at the endpoint.
  daemon.escapeOut = {1, 0, 0, 0, 9};
  auto endpoint = sti::StiSocketEndpoint::Connect(dir.Path() + "/m410.sock");
  ASSERT_NE(endpoint, nullptr);

  const auto identity = endpoint->Identify();
  EXPECT_EQ(identity.result, stiwire::kOk);
  EXPECT_EQ(identity.internalName, "sim0");
  EXPECT_EQ(identity.friendlyName, "OSTRA KX-M410 USB");
  EXPECT_EQ(endpoint->Lock(60000), stiwire::kOk);
  const auto reply = endpoint->Escape(1, {7, 7, 7}, 72);
  EXPECT_EQ(reply.result, stiwire::kOk);
  EXPECT_EQ(reply.out, (std::vector<uint8_t>{1, 0, 0, 0, 9}));
  EXPECT_EQ(endpoint->Unlock(), stiwire::kOk);
  EXPECT_TRUE(endpoint->IsPresent());
  endpoint.reset();  // says goodbye

  const auto requests = daemon.WaitForRequests(5);
  ASSERT_EQ(requests.size(), 5u);
  // The lock timeout travels in the code field of op 2. The escape's code, output size and input
  // bytes travel in op 4.
  EXPECT_EQ(requests[1].op, 2);
  EXPECT_EQ(requests[1].code, 60000u);
  EXPECT_EQ(requests[2].op, 4);
  EXPECT_EQ(requests[2].code, 1u);
  EXPECT_EQ(requests[2].outSize, 72u);
  EXPECT_EQ(requests[2].in, (std::vector<uint8_t>{7, 7, 7}));
  // The last recorded request is op 5, which follows the endpoint's destruction.
  EXPECT_EQ(requests[4].op, 5);
}

TEST(StiSocketEndpoint, BrokenDaemonsEndTheConnectionForGood) {
  struct Case {
    const char* name;
    Misbehaviour misbehaviour;
    uint32_t escapeResult;  // what Escape answers at once
  };
  // The escape result differs by fault: output longer than asked for is a general failure, while a
  // vanished daemon or an over-limit length prefix reports the device as not connected. All three
  // leave the endpoint not present.
  const Case cases[] = {
      {"daemon went away", Misbehaviour::CloseOnRequest, stiwire::kDeviceNotConnected},
      {"more output than asked for", Misbehaviour::OversizedEscapeOutput, stiwire::kGeneralFailure},
      {"frame beyond the limit", Misbehaviour::HugeLengthPrefix, stiwire::kDeviceNotConnected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDeviceDirectory dir;
    FakeDaemon daemon(dir.Path() + "/m410.sock", "OSTRA KX-M410 USB");
    auto endpoint = sti::StiSocketEndpoint::Connect(dir.Path() + "/m410.sock");
    ASSERT_NE(endpoint, nullptr);
    daemon.SetMisbehaviour(c.misbehaviour);
    EXPECT_EQ(endpoint->Escape(1, std::vector<uint8_t>(28, 0), 72).result, c.escapeResult);
    EXPECT_FALSE(endpoint->IsPresent());
    // A well-behaved daemon afterwards still gets kDeviceNotConnected for lock and identify, so
    // the endpoint never reconnects by itself.
    daemon.SetMisbehaviour(Misbehaviour::None);
    EXPECT_EQ(endpoint->Lock(10), stiwire::kDeviceNotConnected);
    EXPECT_EQ(endpoint->Identify().result, stiwire::kDeviceNotConnected);
  }
}

TEST(StiSocketEndpoint, TruncatedReplyIsAFailure) {
  ScopedDeviceDirectory dir;
  FakeDaemon daemon(dir.Path() + "/m410.sock", "OSTRA KX-M410 USB");
  daemon.SetMisbehaviour(Misbehaviour::TruncatedIdentify);
  auto endpoint = sti::StiSocketEndpoint::Connect(dir.Path() + "/m410.sock");
  ASSERT_NE(endpoint, nullptr);
  const auto identity = endpoint->Identify();
  // A short reply fails the identify as a whole; no partly read friendly name is handed back.
  EXPECT_NE(identity.result, stiwire::kOk);
  EXPECT_TRUE(identity.friendlyName.empty());
}

TEST(StiSocketEndpoint, DaemonKilledBetweenCallsIsNoticedWithoutACall) {
  ScopedDeviceDirectory dir;
  FakeDaemon daemon(dir.Path() + "/m410.sock", "OSTRA KX-M410 USB");
  auto endpoint = sti::StiSocketEndpoint::Connect(dir.Path() + "/m410.sock");
  ASSERT_NE(endpoint, nullptr);
  // The first identify proves the session is live before the daemon goes, so the loss seen next is
  // of a working connection.
  ASSERT_EQ(endpoint->Identify().result, stiwire::kOk);  // the session is up
  daemon.Kill();
  EXPECT_FALSE(endpoint->IsPresent());
  // Connect returns null both for a socket file nobody listens on and for a path that does not
  // exist.
  EXPECT_EQ(sti::StiSocketEndpoint::Connect(dir.Path() + "/m410.sock"), nullptr);
  EXPECT_EQ(sti::StiSocketEndpoint::Connect(dir.Path() + "/nobody.sock"), nullptr);
}

TEST(StiDeviceRegistry, ListsOnlyLiveSocketsOfThisUser) {
  ScopedDeviceDirectory dir;
  FakeDaemon m410(dir.Path() + "/b-m410.sock", "OSTRA KX-M410 USB");
  FakeDaemon m400(dir.Path() + "/a-m400.sock", "OSTRA KX-M400 USB");
  FakeDaemon dead(dir.Path() + "/c-dead.sock", "OSTRA KX-M410 USB");
  dead.Kill();  // stale socket file, nobody listening
  // The stale socket, the plain file, the control socket whose name ends in ".sock.ctl" and the
  // symlink to a live socket must all be left out.
  std::ofstream(dir.Path() + "/plain-file.sock") << "not a socket";
  FakeDaemon control(dir.Path() + "/b-m410.sock.ctl", "not a device");  // a daemon's control socket
  ASSERT_EQ(symlink((dir.Path() + "/b-m410.sock").c_str(), (dir.Path() + "/d-link.sock").c_str()), 0);

  std::vector<sti::StiDeviceInfo> devices;
  ASSERT_EQ(sti::StiDeviceRegistry::Instance().List(devices), stiwire::kOk);
  ASSERT_EQ(devices.size(), 2u);
  // a-m400 is listed first although it was created second. Internal names are "socket:" plus the
  // file name inside the directory.
  EXPECT_EQ(devices[0].internalName, "socket:a-m400.sock");
  EXPECT_EQ(devices[0].friendlyName, "OSTRA KX-M400 USB");
  EXPECT_EQ(devices[1].internalName, "socket:b-m410.sock");

  std::unique_ptr<stiwire::DeviceEndpoint> endpoint;
  EXPECT_EQ(sti::StiDeviceRegistry::Instance().Connect("socket:b-m410.sock", endpoint), stiwire::kOk);
  EXPECT_NE(endpoint, nullptr);
  // Names that would lead out of the device directory or to something that is not a socket.
  for (const char* name : {"socket:../b-m410.sock", "socket:", "socket:.sock", "socket:d-link.sock",
                           "socket:plain-file.sock", "socket:b-m410.sock.ctl", "local:x", "b-m410.sock"})
    EXPECT_NE(sti::StiDeviceRegistry::Instance().Connect(name, endpoint), stiwire::kOk) << name;
}

TEST(StiDeviceRegistry, SocketThatNeverAnswersDoesNotStallTheListing) {
  ScopedDeviceDirectory dir;
  // The silent daemon accepts but never replies. It is dropped from the listing, and the test can
  // finish only if the listing does not block on it.
  FakeDaemon silent(dir.Path() + "/a-silent.sock", "OSTRA KX-M410 USB");
  silent.SetMisbehaviour(Misbehaviour::Silent);
  FakeDaemon m410(dir.Path() + "/b-m410.sock", "OSTRA KX-M410 USB");
  std::vector<sti::StiDeviceInfo> devices;
  ASSERT_EQ(sti::StiDeviceRegistry::Instance().List(devices), stiwire::kOk);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].internalName, "socket:b-m410.sock");
}

TEST(StiDeviceRegistry, IgnoresSocketsOfOtherUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand a socket to another user";
  ScopedDeviceDirectory dir;
  FakeDaemon daemon(dir.Path() + "/m410.sock", "OSTRA KX-M410 USB");
  // Handing the socket to a different uid needs root, which the skip above checks for.
  ASSERT_EQ(chown((dir.Path() + "/m410.sock").c_str(), 65534, 65534), 0);
  std::vector<sti::StiDeviceInfo> devices;
  // The result code is not checked; only the empty listing matters.
  sti::StiDeviceRegistry::Instance().List(devices);
  EXPECT_TRUE(devices.empty());
}
