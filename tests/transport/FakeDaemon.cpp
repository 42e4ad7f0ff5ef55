/*
 * Serves a fake daemon protocol on a Unix stream socket, so clients can be tested against
 * hand-built frames. The constructor binds and listens, then starts an acceptor thread that polls
 * every 50 ms so it notices stopping_, and each accepted client gets its own session thread
 * running Serve. Serve reads frames made of a four-byte big-endian length and a payload whose
 * first byte is the operation, records each one as a Request under mutex_, notifies
 * requestsChanged_, and answers according to the operation and the current misbehaviour. Kill
 * stops the acceptor first and then shuts the clients down to unblock their sessions.
 */
#include "FakeDaemon.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace transport_test {

namespace {
// Most significant byte first: 0x01020304 appends 01 02 03 04.
void Be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
void Be16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
// recv may return fewer bytes than asked for, so it loops; end of stream or an error, including
// after a shutdown, gives false.
bool ReadAll(int fd, uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t r = recv(fd, p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}
}  // namespace

FakeDaemon::FakeDaemon(std::string path, std::string friendlyName)
    : path_(std::move(path)), friendlyName_(std::move(friendlyName)) {
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
  // Removing a leftover file first keeps bind from failing on a path that is already taken.
  unlink(path_.c_str());
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener_, 8) != 0)
    throw std::runtime_error("fake daemon cannot listen at " + path_);
  acceptor_ = std::thread([this] {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      // The 50 ms timeout bounds how long Kill waits for this loop to see stopping_.
      if (poll(&p, 1, 50) <= 0) continue;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // clients_ and sessions_ are also read by Kill, so new entries are added only under the
      // mutex.
      std::lock_guard lock(mutex_);
      clients_.push_back(client);
      sessions_.emplace_back([this, client] { Serve(client); });
    }
  });
}

FakeDaemon::~FakeDaemon() {
  Kill();
  unlink(path_.c_str());
}

void FakeDaemon::Kill() {
  // exchange makes Kill run once; the destructor's call after an explicit Kill returns at once.
  if (stopping_.exchange(true)) return;
  // Joining the acceptor first guarantees no new session is added after sessions_ is swapped out.
  acceptor_.join();
  close(listener_);
  std::vector<std::thread> sessions;
  {
    std::lock_guard lock(mutex_);
    // shutdown wakes every session blocked in recv; the descriptors are closed only after the
    // sessions have joined, so none reads a closed fd.
    for (int client : clients_) shutdown(client, SHUT_RDWR);
    sessions.swap(sessions_);
  }
  for (auto& s : sessions) s.join();
  std::lock_guard lock(mutex_);
  for (int client : clients_) close(client);
  clients_.clear();
}

std::vector<FakeDaemon::Request> FakeDaemon::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<FakeDaemon::Request> FakeDaemon::WaitForRequests(size_t count) {
  std::unique_lock lock(mutex_);
  requestsChanged_.wait_for(lock, std::chrono::seconds(20), [&] { return requests_.size() >= count; });
  return requests_;
}

void FakeDaemon::Reply(int client, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> frame;
  Be32(frame, static_cast<uint32_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  send(client, frame.data(), frame.size(), MSG_NOSIGNAL);
}

void FakeDaemon::Serve(int client) {
  for (;;) {
    uint8_t prefix[4];
    if (!ReadAll(client, prefix, 4)) return;
    std::vector<uint8_t> payload(ReadBe32(prefix));
    // A zero length prefix or a short payload ends the session, because no operation byte can be
    // read.
    if (payload.empty() || !ReadAll(client, payload.data(), payload.size())) return;
    Request request;
    request.op = payload[0];
    // Operation 2 carries a 32-bit value at bytes 1 to 4; operation 4 carries code, output size
    // and input length at bytes 1, 5 and 9, with the input from byte 13.
    if (request.op == 2 && payload.size() >= 5) request.code = ReadBe32(&payload[1]);
    if (request.op == 4 && payload.size() >= 13) {
      request.code = ReadBe32(&payload[1]);
      request.outSize = ReadBe32(&payload[5]);
      const uint32_t length = ReadBe32(&payload[9]);
      // The input bytes are kept only if the payload really holds all the declared bytes.
      if (payload.size() >= 13 + length) request.in.assign(payload.begin() + 13, payload.begin() + 13 + length);
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      requestsChanged_.notify_all();
    }
    if (request.op == 5) return;  // Bye

    // The misbehaviour is read once, so one request is handled under one consistent setting even
    // if a test changes it meanwhile.
    const Misbehaviour m = misbehaviour_;
    if (m == Misbehaviour::CloseOnRequest) {
      shutdown(client, SHUT_RDWR);
      return;
    }
    if (m == Misbehaviour::Silent) continue;  // reads on, never answers
    if (m == Misbehaviour::HugeLengthPrefix) {
      // Sends a length prefix claiming far more bytes than follow, to test how a client handles an
      // impossible length.
      const uint8_t huge[5] = {0xFF, 0xFF, 0xFF, 0xF0, 0x80};
      send(client, huge, sizeof huge, MSG_NOSIGNAL);
      continue;
    }
    // Every answer starts with byte 0x80 and then a 32-bit result, followed by data that depends
    // on the operation.
    std::vector<uint8_t> reply{0x80};
    switch (request.op) {
      case 1:  // Identify
        Be32(reply, 0);
        Be16(reply, 4);
        reply.insert(reply.end(), {'s', 'i', 'm', '0'});
        // TruncatedIdentify stops after the "sim0" field and leaves out the friendly name with its
        // length.
        if (m != Misbehaviour::TruncatedIdentify) {
          Be16(reply, static_cast<uint16_t>(friendlyName_.size()));
          reply.insert(reply.end(), friendlyName_.begin(), friendlyName_.end());
        }
        break;
      case 2:
      case 3:
        Be32(reply, 0);
        break;
      case 4: {
        Be32(reply, escapeResult);
        std::vector<uint8_t> out = escapeOut;
        // Returns one byte more than the client asked for, to test rejection of oversized escape
        // output.
        if (m == Misbehaviour::OversizedEscapeOutput) out.resize(request.outSize + 1);
        Be32(reply, static_cast<uint32_t>(out.size()));
        reply.insert(reply.end(), out.begin(), out.end());
        break;
      }
      default:
        // Unknown operations get a non-zero result and no further data.
        Be32(reply, 0x80004005u);
        break;
    }
    Reply(client, reply);
  }
}

}  // namespace transport_test
