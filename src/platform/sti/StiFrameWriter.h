#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/sti/wire/StiWireProtocol.h"

namespace sti {

// Builds one device-socket frame: big-endian length prefix, operation, fields.
class StiFrameWriter {
public:
  explicit StiFrameWriter(stiwire::Op op);

  void U8(uint8_t value);
  void U16(uint16_t value);
  void U32(uint32_t value);
  // Throws std::length_error when the blob would not fit a frame.
  void Blob(std::span<const uint8_t> bytes);
  // Throws std::length_error beyond 65535 bytes.
  void Text(std::string_view text);

  // The whole frame, length prefix included. Throws std::length_error above the frame limit.
  std::vector<uint8_t> Finish() const;

private:
  std::vector<uint8_t> payload_;
};

}  // namespace sti
