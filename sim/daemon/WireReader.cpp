/*
 * Consumes a received payload from front to back through one cursor. Integers are big-endian,
 * blobs and texts carry a length prefix, and each read advances past the bytes it took.
 */
#include "daemon/WireReader.h"

namespace simd {

std::span<const uint8_t> WireReader::Take(size_t count, const char* field) {
  // Comparing against the remaining count cannot overflow, because pos_ never passes the end; for
  // example, U32 with three bytes left throws.
  if (count > data_.size() - pos_) {
    throw MalformedFrame(std::string("frame too short for ") + field);
  }
  auto part = data_.subspan(pos_, count);
  pos_ += count;
  return part;
}

uint8_t WireReader::U8() { return Take(1, "u8")[0]; }

uint16_t WireReader::U16() {
  auto b = Take(2, "u16");
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t WireReader::U32() {
  auto b = Take(4, "u32");
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

std::vector<uint8_t> WireReader::Blob() {
  uint32_t length = U32();
  auto bytes = Take(length, "blob");
  return {bytes.begin(), bytes.end()};
}

std::string WireReader::Text() {
  uint16_t length = U16();
  auto bytes = Take(length, "text");
  return {bytes.begin(), bytes.end()};
}

void WireReader::ExpectEnd() const {
  if (pos_ != data_.size()) {
    throw MalformedFrame("unexpected bytes after the last field");
  }
}

}  // namespace simd
