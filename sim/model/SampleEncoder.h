#pragma once
// Puts the 12-bit levels of one colour plane of a raw line into bytes at the window's bit
// depth. Every plane ends on a 16-bit boundary (the rest is zero):
//   1 bit:  eight samples a byte, first in the high bit, 1 = black (below half scale)
//   8 bits: the level's high eight bits
//   12 bits: two samples in three bytes: byte 0 = low 8 bits of the first, byte 1 = its
//            high 4 bits + the second's low 4 bits × 16, byte 2 = the second's high 8 bits
//   16 bits: the level as a big-endian 16-bit word
#include <cstddef>
#include <cstdint>

namespace sim {

class SampleEncoder {
public:
  static size_t PlaneBytes(size_t samples, int bits);
  static void Encode(const uint16_t* samples, size_t count, int bits, uint8_t* out);
};

}  // namespace sim
