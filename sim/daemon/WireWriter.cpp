/*
 * Appends big-endian fields after four placeholder bytes. Once every field is written, Finish
 * stores the payload length in those bytes and hands over the buffer, so call it once, after the
 * last field.
 */
#include "daemon/WireWriter.h"

#include <stdexcept>

#include "StiWireProtocol.h"

namespace simd {

namespace {
constexpr size_t kPrefix = 4;
}

WireWriter::WireWriter() : bytes_(kPrefix, 0) {}

WireWriter& WireWriter::U8(uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

WireWriter& WireWriter::U16(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
  bytes_.push_back(static_cast<uint8_t>(value));
  return *this;
}

WireWriter& WireWriter::U32(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes_.push_back(static_cast<uint8_t>(value >> shift));
  }
  return *this;
}

WireWriter& WireWriter::Blob(std::span<const uint8_t> bytes) {
  if (bytes.size() > stiwire::kMaxFrame) {
    throw std::length_error("blob larger than a frame");
  }
  U32(static_cast<uint32_t>(bytes.size()));
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

WireWriter& WireWriter::Text(std::string_view text) {
  // Longer text is cut to 65535 bytes so that its length fits the u16 prefix.
  if (text.size() > 0xFFFF) {
    text = text.substr(0, 0xFFFF);
  }
  U16(static_cast<uint16_t>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

std::vector<uint8_t> WireWriter::Finish() {
  size_t payload = bytes_.size() - kPrefix;
  if (payload > stiwire::kMaxFrame) {
    throw std::length_error("frame larger than the protocol allows");
  }
  // The prefix counts the payload only: U8 followed by Text("ab") gives 1 + 2 + 2 = 5 payload
  // bytes and a prefix of 00 00 00 05.
  bytes_[0] = static_cast<uint8_t>(payload >> 24);
  bytes_[1] = static_cast<uint8_t>(payload >> 16);
  bytes_[2] = static_cast<uint8_t>(payload >> 8);
  bytes_[3] = static_cast<uint8_t>(payload);
  return std::move(bytes_);
}

}  // namespace simd
