/*
 * Sizes a raw line. For example, one sample, simplex, 1 bit and width 10: 10 bits round up to 16,
 * giving 2 bytes.
 */
#include "scan/RawLineBytes.h"

#include <algorithm>

int64_t RawBytesPerLine(int32_t samplesPerPixel, bool duplex, int32_t bitsPerSample, int32_t width) {
  const int64_t sides = duplex ? 2 : 1;
  const int64_t bits = sides * std::max(bitsPerSample, 0) * std::max(width, 0);
  return std::max(samplesPerPixel, 0) * ((bits + 15) / 16 * 16) / 8;
}
