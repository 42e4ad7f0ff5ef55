/*
 * Serialises a record's header as 34 little-endian bytes, each field cut to its stored width.
 */
#include "adjust/ReferenceLightRecord.h"

namespace {
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> ReferenceLightRecord::EncodeHeader() const {
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize);
  Put(out, kHeaderSize, 2);
  Put(out, side, 2);
  Put(out, colourMode, 2);
  Put(out, bitsPerSample, 2);
  Put(out, value, 4);
  Put(out, pixelCount, 4);
  Put(out, dataSize1, 4);
  Put(out, dataSize2, 4);
  Put(out, resolution, 2);
  // Bytes 26-27 always hold 1; flag follows at 28, and the two colour bytes end the header at 32
  // and 33.
  Put(out, 1, 2);
  Put(out, flag, 4);
  Put(out, singleColour, 1);
  Put(out, excludedColour, 1);
  return out;
}
