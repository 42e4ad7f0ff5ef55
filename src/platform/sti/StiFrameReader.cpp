/*
 * Decodes big-endian fields in order from a borrowed span. Every read goes through Take, which
 * checks against the bytes left and latches failed_. Text carries a 16-bit length prefix and Blob
 * a 32-bit one.
 */
#include "platform/sti/StiFrameReader.h"

namespace sti {

bool StiFrameReader::Take(size_t count, std::span<const uint8_t>& bytes) {
  // Comparing against the remainder avoids overflow in position_ + count. Example: 3 bytes left
  // and count 4 fails.
  if (failed_ || payload_.size() - position_ < count) {
    failed_ = true;
    return false;
  }
  bytes = payload_.subspan(position_, count);
  position_ += count;
  return true;
}

bool StiFrameReader::U8(uint8_t& value) {
  std::span<const uint8_t> b;
  if (!Take(1, b)) return false;
  value = b[0];
  return true;
}

bool StiFrameReader::U16(uint16_t& value) {
  std::span<const uint8_t> b;
  if (!Take(2, b)) return false;
  value = static_cast<uint16_t>((b[0] << 8) | b[1]);
  return true;
}

bool StiFrameReader::U32(uint32_t& value) {
  std::span<const uint8_t> b;
  if (!Take(4, b)) return false;
  value = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  return true;
}

bool StiFrameReader::Blob(std::vector<uint8_t>& bytes) {
  uint32_t length = 0;
  std::span<const uint8_t> b;
  if (!U32(length) || !Take(length, b)) return false;
  bytes.assign(b.begin(), b.end());
  return true;
}

bool StiFrameReader::Text(std::string& text) {
  uint16_t length = 0;
  std::span<const uint8_t> b;
  if (!U16(length) || !Take(length, b)) return false;
  text.assign(b.begin(), b.end());
  return true;
}

}  // namespace sti
