/*
 * Talks to a daemon over a Unix stream socket using length-prefixed frames. Each call builds a
 * frame with StiFrameWriter, Transact sends it and reads one Reply frame, and StiFrameReader
 * decodes the fields. mutex_ keeps one request and reply in flight at a time. Any I/O or framing
 * error marks the endpoint broken and shuts the socket down, so later calls fail fast and the
 * destructor skips Bye.
 */
#include "platform/sti/StiSocketEndpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/sti/StiFrameReader.h"
#include "platform/sti/StiFrameWriter.h"

namespace sti {

using stiwire::kDeviceNotConnected;
using stiwire::kGeneralFailure;
using stiwire::Op;

namespace {
// Steady clock, so deadlines ignore wall-clock changes.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

std::unique_ptr<StiSocketEndpoint> StiSocketEndpoint::Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zeroed, so a path one byte shorter than sun_path keeps its terminating zero.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return nullptr;
  std::memcpy(address.sun_path, path.data(), path.size());

  // SOCK_CLOEXEC keeps the descriptor out of programs started by exec.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<StiSocketEndpoint>(new StiSocketEndpoint(fd));
}

StiSocketEndpoint::~StiSocketEndpoint() {
  // Waits for any call in progress on another thread before closing.
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  if (!broken_) {
    // A polite goodbye lets the daemon drop our lock at once; failure changes nothing.
    SendAll(StiFrameWriter(Op::Bye).Finish());
  }
  close(fd_);
}

// Caller holds mutex_. shutdown, unlike close, leaves fd_ valid for later poll calls and the
// destructor's close.
void StiSocketEndpoint::MarkBroken() {
  broken_ = true;
  shutdown(fd_, SHUT_RDWR);
}

bool StiSocketEndpoint::SendAll(const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL: a daemon that died must not take the tool down with SIGPIPE.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool StiSocketEndpoint::ReceiveAll(uint8_t* bytes, size_t count, int64_t deadlineMs) {
  size_t received = 0;
  while (received < count) {
    if (deadlineMs > 0) {
      const int64_t left = deadlineMs - NowMs();
      pollfd p{fd_, POLLIN, 0};
      // Each round waits only for the time left. A timeout or an expired deadline ends the read,
      // while a deadline of 0 blocks indefinitely.
      if (left <= 0 || poll(&p, 1, static_cast<int>(std::min<int64_t>(left, INT32_MAX))) == 0) return false;
    }
    const ssize_t n = recv(fd_, bytes + received, count - received, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // EOF: the device went away
    received += static_cast<size_t>(n);
  }
  return true;
}

bool StiSocketEndpoint::Transact(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply,
                                 uint32_t extraWaitMs) {
  if (broken_) return false;
  // One deadline, fixed before sending, covers both the prefix and the payload. Example: a 5000 ms
  // timeout plus 0 extra means the whole reply must arrive within 5 s.
  const int64_t deadline = replyTimeoutMs_ > 0 ? NowMs() + replyTimeoutMs_ + extraWaitMs : 0;
  if (!SendAll(request)) {
    MarkBroken();
    return false;
  }
  uint8_t prefix[4];
  if (!ReceiveAll(prefix, sizeof(prefix), deadline)) {
    MarkBroken();
    return false;
  }
  const uint32_t length = (uint32_t{prefix[0]} << 24) | (uint32_t{prefix[1]} << 16) |
                          (uint32_t{prefix[2]} << 8) | prefix[3];
  // A zero length cannot hold the operation byte; oversized lengths are refused before allocating.
  if (length < 1 || length > stiwire::kMaxFrame) {
    MarkBroken();
    return false;
  }
  std::vector<uint8_t> payload(length);
  if (!ReceiveAll(payload.data(), payload.size(), deadline) || payload[0] != static_cast<uint8_t>(Op::Reply)) {
    MarkBroken();
    return false;
  }
  reply.assign(payload.begin() + 1, payload.end());
  return true;
}

uint32_t StiSocketEndpoint::SimpleCall(const std::vector<uint8_t>& request, uint32_t extraWaitMs) {
  std::lock_guard lock(mutex_);
  std::vector<uint8_t> reply;
  if (!Transact(request, reply, extraWaitMs)) return kDeviceNotConnected;
  StiFrameReader reader(reply);
  uint32_t result = kGeneralFailure;
  // The reply must be exactly one u32; a shorter or longer reply breaks the connection.
  if (!reader.U32(result) || !reader.Complete()) {
    MarkBroken();
    return kGeneralFailure;
  }
  return result;
}

stiwire::Identity StiSocketEndpoint::Identify() {
  std::lock_guard lock(mutex_);
  stiwire::Identity identity;
  std::vector<uint8_t> reply;
  if (!Transact(StiFrameWriter(Op::Identify).Finish(), reply)) {
    identity.result = kDeviceNotConnected;
    return identity;
  }
  StiFrameReader reader(reply);
  reader.U32(identity.result);
  reader.Text(identity.internalName);
  reader.Text(identity.friendlyName);
  // The reader latches failure, so one Complete check covers all three fields and rejects trailing
  // bytes.
  if (!reader.Complete()) {
    MarkBroken();
    return stiwire::Identity{kGeneralFailure, {}, {}};
  }
  return identity;
}

bool StiSocketEndpoint::IsPresent() {
  std::lock_guard lock(mutex_);
  if (broken_) return false;
  // Between requests nothing may arrive; readable means EOF (or a daemon that broke the
  // protocol), either way the device is gone.
  pollfd p{fd_, POLLIN, 0};
  // Zero timeout: only checks, never waits.
  if (poll(&p, 1, 0) > 0) {
    MarkBroken();
    return false;
  }
  return true;
}

uint32_t StiSocketEndpoint::Lock(uint32_t timeoutMs) {
  StiFrameWriter writer(Op::Lock);
  writer.U32(timeoutMs);
  // The lock timeout is also added to the reply deadline, since the daemon may wait that long
  // before answering.
  return SimpleCall(writer.Finish(), timeoutMs);
}

uint32_t StiSocketEndpoint::Unlock() { return SimpleCall(StiFrameWriter(Op::Unlock).Finish()); }

stiwire::EscapeReply StiSocketEndpoint::Escape(uint32_t code, const std::vector<uint8_t>& in,
                                               uint32_t outSize) {
  stiwire::EscapeReply result;
  std::vector<uint8_t> request;
  // Built outside the lock, so input too large for a frame returns kInvalidArgument without
  // touching the connection.
  try {
    StiFrameWriter writer(Op::Escape);
    writer.U32(code);
    writer.U32(outSize);
    writer.Blob(in);
    request = writer.Finish();
  } catch (const std::length_error&) {
    result.result = stiwire::kInvalidArgument;
    return result;
  }
  std::lock_guard lock(mutex_);
  std::vector<uint8_t> reply;
  if (!Transact(request, reply)) {
    result.result = kDeviceNotConnected;
    return result;
  }
  StiFrameReader reader(reply);
  reader.U32(result.result);
  reader.Blob(result.out);
  // Output larger than requested counts as a protocol break.
  if (!reader.Complete() || result.out.size() > outSize) {
    MarkBroken();
    return stiwire::EscapeReply{kGeneralFailure, {}};
  }
  return result;
}

}  // namespace sti
