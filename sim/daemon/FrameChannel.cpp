/*
 * Reads and writes frames that are a four-byte big-endian length followed by that many payload
 * bytes. Receive reads the prefix, checks the length against the frame limit, then reads the
 * payload. ReadExact and Send both loop until every byte has moved, retrying short transfers and
 * interrupted calls.
 */
#include "daemon/FrameChannel.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "StiWireProtocol.h"
#include "daemon/WireReader.h"

namespace simd {

bool FrameChannel::ReadExact(uint8_t* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t got = ::recv(fd_, into + done, count - done, 0);
    if (got > 0) {
      done += static_cast<size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // A close before any byte is a clean end between frames; a close after some bytes means a
    // cut-off frame.
    if (got == 0 && done == 0) {
      return false;
    }
    throw std::runtime_error(got == 0 ? std::string("connection closed inside a frame")
                                      : std::string("receive failed: ") + std::strerror(errno));
  }
  return true;
}

std::optional<std::vector<uint8_t>> FrameChannel::Receive() {
  uint8_t prefix[4];
  if (!ReadExact(prefix, sizeof prefix)) {
    return std::nullopt;
  }
  // Big-endian: the prefix bytes 00 00 01 02 give a length of 258.
  uint32_t length = (uint32_t{prefix[0]} << 24) | (uint32_t{prefix[1]} << 16) |
                    (uint32_t{prefix[2]} << 8) | prefix[3];
  if (length == 0 || length > stiwire::kMaxFrame) {
    throw MalformedFrame("frame length " + std::to_string(length) + " out of range");
  }
  std::vector<uint8_t> payload(length);
  // False here means the peer closed before the payload's first byte, which still leaves the frame
  // cut off.
  if (!ReadExact(payload.data(), payload.size())) {
    throw std::runtime_error("connection closed inside a frame");
  }
  return payload;
}

void FrameChannel::Send(std::span<const uint8_t> frame) {
  size_t done = 0;
  while (done < frame.size()) {
    // MSG_NOSIGNAL: a client that vanished must not kill the daemon with SIGPIPE.
    ssize_t sent = ::send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (sent > 0) {
      done += static_cast<size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else {
      throw std::runtime_error(std::string("send failed: ") + std::strerror(errno));
    }
  }
}

}  // namespace simd
