#pragma once
// Reads the fields of one received frame. Every read checks the remaining length first:
// the frame comes from a client we do not trust.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace simd {

// A frame whose fields do not fit its length (or carry junk after the last field).
class MalformedFrame : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class WireReader {
public:
  explicit WireReader(std::span<const uint8_t> payload) : data_(payload) {}

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  std::vector<uint8_t> Blob();  // u32 length + bytes
  std::string Text();           // u16 length + bytes
  // Throws unless every byte of the frame was consumed.
  void ExpectEnd() const;

private:
  std::span<const uint8_t> Take(size_t count, const char* field);

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

}  // namespace simd
