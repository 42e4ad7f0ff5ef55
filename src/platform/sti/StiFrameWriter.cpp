/*
 * Collects a payload that starts with the operation byte, followed by big-endian fields. Finish
 * prepends the 4-byte big-endian payload length, operation byte included, and leaves the writer
 * unchanged.
 */
#include "platform/sti/StiFrameWriter.h"

#include <stdexcept>

namespace sti {

StiFrameWriter::StiFrameWriter(stiwire::Op op) { payload_.push_back(static_cast<uint8_t>(op)); }

void StiFrameWriter::U8(uint8_t value) { payload_.push_back(value); }

void StiFrameWriter::U16(uint16_t value) {
  payload_.push_back(static_cast<uint8_t>(value >> 8));
  payload_.push_back(static_cast<uint8_t>(value));
}

void StiFrameWriter::U32(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) payload_.push_back(static_cast<uint8_t>(value >> shift));
}

void StiFrameWriter::Blob(std::span<const uint8_t> bytes) {
  // Checked before the cast, so a huge size cannot be truncated into a small prefix.
  if (bytes.size() > stiwire::kMaxFrame) throw std::length_error("blob larger than a frame");
  U32(static_cast<uint32_t>(bytes.size()));
  payload_.insert(payload_.end(), bytes.begin(), bytes.end());
}

void StiFrameWriter::Text(std::string_view text) {
  if (text.size() > 0xFFFF) throw std::length_error("text longer than 65535 bytes");
  U16(static_cast<uint16_t>(text.size()));
  payload_.insert(payload_.end(), text.begin(), text.end());
}

std::vector<uint8_t> StiFrameWriter::Finish() const {
  if (payload_.size() > stiwire::kMaxFrame) throw std::length_error("frame larger than the limit");
  std::vector<uint8_t> frame;
  frame.reserve(4 + payload_.size());
  const auto length = static_cast<uint32_t>(payload_.size());
  // Example: a 5-byte payload gets the prefix 00 00 00 05.
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<uint8_t>(length >> shift));
  frame.insert(frame.end(), payload_.begin(), payload_.end());
  return frame;
}

}  // namespace sti
