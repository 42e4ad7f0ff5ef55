#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/CMsgBuffer.h"

// One command block (6 or 10 bytes) or one parameter record sent with a command. It is
// made from a constant template: the buffer is sized to the length and the template
// copied in; the call-specific fields are then written with the big-endian writers, e.g.
//   static constexpr uint8_t kReadFlash[10] = {0x2E};
//   CCDB cdb(kReadFlash, sizeof kReadFlash);
//   cdb.Set32(2, address);
//   cdb.Set24(6, length);
class CCDB : public CMsgBuffer {
public:
  // A null template gives a block of length zero bytes.
  CCDB(const uint8_t* tmpl, size_t length);
  explicit CCDB(std::span<const uint8_t> tmpl) : CCDB(tmpl.data(), tmpl.size()) {}
  ~CCDB() override = default;

  // Byte 0 of a command block; 0 for an empty one.
  uint8_t GetOperationCode() const { return IsEmpty() ? 0 : GetData()[0]; }
};
