#pragma once
// Text forms of byte blocks for the state file: hexadecimal for small records, base64
// for flash blocks. Decoders throw std::invalid_argument on malformed text.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim {

class ByteCodec {
public:
  static std::string ToHex(std::span<const uint8_t> bytes);
  static std::vector<uint8_t> FromHex(const std::string& text);
  static std::string ToBase64(std::span<const uint8_t> bytes);
  static std::vector<uint8_t> FromBase64(const std::string& text);
};

}  // namespace sim
