// Where the daemon may and may not put its socket files.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "StiWireProtocol.h"
#include "sime2e/SimDaemonFixture.h"
#include "sime2e/WireTestClient.h"

namespace sime2e {
namespace {

using SocketPlacementTest = SimDaemonFixture;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A socket file as a crashed daemon leaves it: bound, then closed without unlinking.
void LeaveStaleSocket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // bind creates the socket file; closing without unlink leaves it with no listener, so connecting
  // to it is refused.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(IsSocket(path));
}

// For each of the two paths, a regular file there must make serve exit 1, keep the file's contents
// and leave neither socket behind.
TEST_F(SocketPlacementTest, RefusesToReplaceAFileThatIsNotASocket) {
  for (const char* victim : {"device", "control"}) {
    SCOPED_TRACE(victim);
    std::string path = std::string(victim) == "device" ? Socket() : Control();
    { std::ofstream(path) << "precious"; }
    RunResult r = RunSim({"serve", "--socket", Socket(), "--latency-us", "0"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not a socket"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(path), "precious");
    std::remove(path.c_str());
    // Both paths absent after removing the file shows the daemon created no socket before
    // refusing.
    EXPECT_FALSE(PathExists(Socket()));
    EXPECT_FALSE(PathExists(Control()));
  }
}

TEST_F(SocketPlacementTest, RefusesAMissingDirectory) {
  std::string socket = dir_.File("no/such/dir/dev.sock");
  RunResult r = RunSim({"serve", "--socket", socket});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
}

TEST_F(SocketPlacementTest, RefusesAStateFileInAMissingDirectory) {
  // Failing on the state file's directory must also leave no socket behind.
  RunResult r = RunSim({"serve", "--socket", Socket(), "--state", dir_.File("no/state.json")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
  EXPECT_FALSE(PathExists(Socket()));
  EXPECT_FALSE(PathExists(Control()));
}

TEST_F(SocketPlacementTest, RefusesAPathTooLongForASocket) {
  // The name alone is 120 bytes, more than the 108 a socket path can hold, whatever the
  // directory's length.
  RunResult r = RunSim({"serve", "--socket", dir_.File(std::string(120, 'x'))});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("too long"), std::string::npos) << r.err;
}

// Both paths hold sockets nobody listens on; the daemon must take them over and serve.
TEST_F(SocketPlacementTest, ReplacesASocketNobodyServes) {
  LeaveStaleSocket(Socket());
  LeaveStaleSocket(Control());
  auto daemon = Start();
  WireTestClient client(Socket());
  EXPECT_EQ(client.Identify().result, stiwire::kOk);
}

TEST_F(SocketPlacementTest, SecondDaemonOnTheSamePathIsRefused) {
  auto first = Start();
  // The one-shot second run must exit 1 while the first daemon still holds the path.
  RunResult second = RunSim({"serve", "--socket", Socket(), "--latency-us", "0"});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find("already serving"), std::string::npos) << second.err;
  // The first daemon keeps both of its sockets.
  WireTestClient client(Socket());
  EXPECT_EQ(client.Identify().result, stiwire::kOk);
  EXPECT_TRUE(IsSocket(Control()));
}

TEST_F(SocketPlacementTest, ControlSocketCanLiveElsewhere) {
  std::string control = dir_.File("elsewhere.ctl");
  // Only the control socket given here is waited for; the default control path must stay unused.
  SimDaemon daemon({"--socket", Socket(), "--control-socket", control}, dir_.Path());
  ASSERT_TRUE(daemon.WaitForSocket(control)) << daemon.Stderr();
  EXPECT_FALSE(PathExists(Control()));
  // The stop subcommand reaches the daemon over the control socket; the daemon then exits 0 and
  // removes that socket file.
  RunResult stop = RunSim({"stop", "--control-socket", control});
  EXPECT_EQ(stop.exitCode, 0) << stop.err;
  EXPECT_EQ(daemon.WaitForExit(), 0);
  EXPECT_FALSE(PathExists(control));
}

}  // namespace
}  // namespace sime2e
