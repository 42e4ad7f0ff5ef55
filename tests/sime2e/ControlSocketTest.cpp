// The control socket's line protocol, spoken raw.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sime2e/SimDaemonFixture.h"

namespace sime2e {
namespace {

using nlohmann::json;
using ControlSocketTest = SimDaemonFixture;

class LineClient {
public:
  explicit LineClient(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-filled and the copy stops one byte short of sun_path, so the path always
    // ends in a NUL. A longer path is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // A failed connect throws, so a LineClient that was built is always connected.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot connect to " + path);
    }
  }
  ~LineClient() { ::close(fd_); }

  void Send(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      // MSG_NOSIGNAL turns a write to a connection the daemon has closed into an error return
      // instead of a SIGPIPE that would kill the test process. The loop resends whatever part a
      // short send left unsent.
      ssize_t n = ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("send failed");
      done += size_t(n);
    }
  }
  // The next reply line parsed, or a discarded value when the connection ended first.
  json Receive() {
    size_t newline;
    // Bytes after the first newline stay in pending_, so several replies that arrive in one read
    // come back from successive calls.
    while ((newline = pending_.find('\n')) == std::string::npos) {
      pollfd p{fd_, POLLIN, 0};
      // Each wait is limited to 20 s; a daemon that goes silent makes the test throw instead of
      // hanging.
      if (::poll(&p, 1, 20'000) <= 0) throw std::runtime_error("no reply");
      char chunk[4096];
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return json::value_t::discarded;
      pending_.append(chunk, size_t(n));
    }
    std::string line = pending_.substr(0, newline);
    pending_.erase(0, newline + 1);
    // A line that is not JSON also comes back as a discarded value, because exceptions are turned
    // off.
    return json::parse(line, nullptr, false);
  }
  bool Closed() {
    pollfd p{fd_, POLLIN, 0};
    char byte;
    // This is true only if the socket becomes readable within 20 s and then gives end of file or
    // an error. A stray data byte gives false.
    return ::poll(&p, 1, 20'000) > 0 && ::recv(fd_, &byte, 1, 0) <= 0;
  }

private:
  int fd_ = -1;
  std::string pending_;
};

TEST_F(ControlSocketTest, BrokenRequestsGetErrorsAndTheConnectionGoesOn) {
  auto daemon = Start();
  LineClient client(Control());
  // Several requests in one write, including two broken ones and a blank line.
  client.Send("{\"op\":\"state\"}\n{oops\n\n[1,2,3]\r\n{\"op\":\"state\"}\n");
  json first = client.Receive();
  EXPECT_EQ(first.value("ok", false), true) << first;
  // The replies must come in this order: "{oops" fails as invalid JSON, the blank line gets no
  // reply at all, and "[1,2,3]" with its trailing carriage return still parses but is refused as
  // not an object. A reply to the blank line would shift every check after it.
  for (const char* what : {"not valid JSON", "must be a JSON object"}) {
    json broken = client.Receive();
    EXPECT_EQ(broken.value("ok", true), false) << broken;
    EXPECT_NE(broken.value("error", std::string()).find(what), std::string::npos) << broken;
  }
  // Refusing the broken lines did not close the connection, so the last request on it is answered.
  EXPECT_EQ(client.Receive().value("ok", false), true);
}

TEST_F(ControlSocketTest, OverlongLineIsRefusedAndEndsTheConnection) {
  auto daemon = Start();
  LineClient client(Control());
  // About 1.1 MiB (1,126,400 bytes of padding) is sent with no newline, so the daemon never sees
  // the end of the line.
  client.Send("{\"op\":\"state\",\"pad\":\"" + std::string(1100 * 1024, 'x'));
  json reply = client.Receive();
  EXPECT_EQ(reply.value("ok", true), false) << reply;
  // After the refusal the daemon closes this connection, but it keeps running and a new connection
  // is served normally.
  EXPECT_TRUE(client.Closed());
  EXPECT_TRUE(daemon->Running());
  LineClient next(Control());
  next.Send("{\"op\":\"state\"}\n");
  EXPECT_EQ(next.Receive().value("ok", false), true);
}

TEST_F(ControlSocketTest, StopRequestIsAnsweredThenTheDaemonEnds) {
  auto daemon = Start();
  LineClient client(Control());
  client.Send("{\"op\":\"stop\"}\n");
  json reply = client.Receive();
  EXPECT_EQ(reply.value("ok", false), true) << reply;
  // The reply arrives before the connection closes. The daemon then exits with 0, removes its
  // socket and leaves the state file behind.
  EXPECT_TRUE(client.Closed());
  EXPECT_EQ(daemon->WaitForExit(), 0) << daemon->Stderr();
  EXPECT_FALSE(PathExists(Socket()));
  EXPECT_TRUE(PathExists(State()));
}

}  // namespace
}  // namespace sime2e
