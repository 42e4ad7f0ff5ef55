/*
 * Client end of the daemon's control protocol, which carries one JSON object per line each way.
 * The constructor connects, Request writes a request line and reads until a whole reply line is
 * buffered, and WaitForClose drains the connection until the daemon hangs up. Both readers wait
 * through WaitReadable. Bytes received after a reply's line feed stay in pending_, so the next
 * Request starts from them.
 */
#include "daemon/ControlClient.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "daemon/UnixAddress.h"

namespace simd {

namespace {
// Cap on buffered reply text. It is checked before each read, so pending_ can pass it by up to one
// 64 KiB chunk before Request gives up.
constexpr size_t kMaxReply = 64u << 20;
}

ControlClient::ControlClient(const std::string& controlPath) {
  fd_ = UnixAddress(controlPath).Connect();
  if (!fd_.Valid()) {
    throw std::runtime_error("no daemon answers at " + controlPath + ": " +
                             std::strerror(errno));
  }
}

bool ControlClient::WaitReadable(int timeoutMs) {
  pollfd fd{fd_.Get(), POLLIN, 0};
  // The deadline is fixed once, so a poll cut short by a signal retries only with the time left
  // rather than the whole timeout.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A deadline already past is clamped to zero, which makes poll check once without blocking; a
    // zero or negative timeoutMs therefore means no wait.
    int rc = ::poll(&fd, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (rc > 0) {
      return true;
    }
    if (rc == 0) {
      return false;
    }
    if (errno != EINTR) {
      throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
    }
  }
}

nlohmann::json ControlClient::Request(const nlohmann::json& request, int timeoutMs) {
  std::string line = request.dump() + "\n";
  size_t done = 0;
  while (done < line.size()) {
    // MSG_NOSIGNAL makes a send to a closed socket fail with EPIPE instead of raising SIGPIPE. A
    // return of zero, like any error other than EINTR, throws.
    ssize_t sent = ::send(fd_.Get(), line.data() + done, line.size() - done, MSG_NOSIGNAL);
    if (sent > 0) {
      done += static_cast<size_t>(sent);
    } else if (!(sent < 0 && errno == EINTR)) {
      throw std::runtime_error(std::string("cannot send to the daemon: ") + std::strerror(errno));
    }
  }
  size_t newline;
  // The search starts at the beginning of pending_, so a reply already buffered by an earlier call
  // is returned without touching the socket.
  while ((newline = pending_.find('\n')) == std::string::npos) {
    if (pending_.size() > kMaxReply) {
      throw std::runtime_error("reply from the daemon too long");
    }
    if (!WaitReadable(timeoutMs)) {
      throw std::runtime_error("the daemon did not answer in time");
    }
    char chunk[65536];
    ssize_t got = ::recv(fd_.Get(), chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      throw std::runtime_error("the daemon closed the connection without answering");
    }
    pending_.append(chunk, static_cast<size_t>(got));
  }
  std::string reply = pending_.substr(0, newline);
  pending_.erase(0, newline + 1);
  nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    throw std::runtime_error("the daemon's reply is not a JSON object");
  }
  return parsed;
}

bool ControlClient::WaitForClose(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Each round waits only for the time left. Any data still arriving is read and discarded, and
    // a read of zero bytes or a hard error counts as closed.
    if (left.count() <= 0 || !WaitReadable(static_cast<int>(left.count()))) {
      return false;
    }
    char chunk[4096];
    ssize_t got = ::recv(fd_.Get(), chunk, sizeof chunk, 0);
    if (got == 0 || (got < 0 && errno != EINTR)) {
      return true;
    }
  }
}

}  // namespace simd
