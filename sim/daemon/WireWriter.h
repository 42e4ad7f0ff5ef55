#pragma once
// Builds one outgoing frame: the length prefix is filled in by Finish().
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace simd {

class WireWriter {
public:
  WireWriter();

  WireWriter& U8(uint8_t value);
  WireWriter& U16(uint16_t value);
  WireWriter& U32(uint32_t value);
  WireWriter& Blob(std::span<const uint8_t> bytes);  // u32 length + bytes
  // u16 length + bytes; a text longer than 65535 bytes is cut (names are short).
  WireWriter& Text(std::string_view text);

  // The complete frame, length prefix included. Throws std::length_error when the
  // payload exceeds the protocol's frame limit.
  std::vector<uint8_t> Finish();

private:
  std::vector<uint8_t> bytes_;
};

}  // namespace simd
