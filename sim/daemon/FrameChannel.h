#pragma once
// Length-prefixed frames over a connected stream socket (the descriptor is not owned).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace simd {

class FrameChannel {
public:
  explicit FrameChannel(int fd) : fd_(fd) {}

  // The payload of the next frame; nullopt when the peer closed the connection cleanly
  // between frames. Throws MalformedFrame for a length of 0 or above the frame limit and
  // std::runtime_error when the connection breaks inside a frame.
  std::optional<std::vector<uint8_t>> Receive();
  // Throws std::runtime_error when the peer is gone.
  void Send(std::span<const uint8_t> frame);

private:
  // False on end of stream before the first byte; throws when it ends later.
  bool ReadExact(uint8_t* into, size_t count);

  int fd_;
};

}  // namespace simd
