#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sti {

// Reads the fields of one received frame payload (the part after the length prefix). The
// payload comes from another process, so every read is checked; a failed read leaves the
// reader failed and every later read fails too.
class StiFrameReader {
public:
  explicit StiFrameReader(std::span<const uint8_t> payload) : payload_(payload) {}

  bool U8(uint8_t& value);
  bool U16(uint16_t& value);
  bool U32(uint32_t& value);
  bool Blob(std::vector<uint8_t>& bytes);
  bool Text(std::string& text);

  bool Failed() const { return failed_; }
  // True when every byte was consumed and nothing failed.
  bool Complete() const { return !failed_ && position_ == payload_.size(); }

private:
  bool Take(size_t count, std::span<const uint8_t>& bytes);

  std::span<const uint8_t> payload_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace sti
