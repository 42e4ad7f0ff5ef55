/*
 * Packs 12-bit levels into bytes at 1, 8, 12 or 16 bits per sample. The plane buffer is zeroed
 * first, so padding and partial bytes start clear.
 */
#include "model/SampleEncoder.h"

#include <cstring>

namespace sim {

size_t SampleEncoder::PlaneBytes(size_t samples, int bits) {
  const size_t totalBits = samples * static_cast<size_t>(bits);
  // Rounds up to whole 16-bit words. For example, 5 samples at 12 bits is 60 bits, which becomes
  // 64 bits, or 8 bytes.
  return (totalBits + 15) / 16 * 2;
}

void SampleEncoder::Encode(const uint16_t* samples, size_t count, int bits, uint8_t* out) {
  std::memset(out, 0, PlaneBytes(count, bits));
  switch (bits) {
    case 1:
      for (size_t i = 0; i < count; ++i) {
        // A set bit means the level is below half of the 12-bit scale.
        if (samples[i] < 2048) out[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
      }
      break;
    case 8:
      for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(samples[i] >> 4);
      break;
    case 12:
      for (size_t i = 0, at = 0; i < count; i += 2, at += 3) {
        const uint16_t first = samples[i];
        // With an odd count the last pair has no second sample. Its shared byte carries zero high
        // bits and its third byte is left as zeroed.
        const uint16_t second = i + 1 < count ? samples[i + 1] : 0;
        out[at] = static_cast<uint8_t>(first & 0xFF);
        out[at + 1] = static_cast<uint8_t>(((first >> 8) & 0x0F) | ((second & 0x0F) << 4));
        if (i + 1 < count) out[at + 2] = static_cast<uint8_t>(second >> 4);
      }
      break;
    // Any depth other than 1, 8 or 12 is written as 16 bits.
    default:  // 16
      for (size_t i = 0; i < count; ++i) {
        out[2 * i] = static_cast<uint8_t>(samples[i] >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(samples[i]);
      }
      break;
  }
}

}  // namespace sim
