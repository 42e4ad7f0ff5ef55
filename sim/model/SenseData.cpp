/*
 * Turns the held sense into the fixed-format bytes returned for a sense request, and into a short
 * text form for logs.
 */
#include "model/SenseData.h"

#include <algorithm>
#include <cstdio>

#include "model/ByteOrder.h"

namespace sim {

std::vector<uint8_t> SenseData::Encode(size_t allocationLength) const {
  std::vector<uint8_t> bytes(kFullLength, 0);
  bytes[0] = 0x70;  // current error, fixed format
  bytes[2] = static_cast<uint8_t>((key & 0x0F) | (ili ? 0x20 : 0x00));
  PutBe32(bytes, 3, information);
  if (ili) bytes[0] |= 0x80;  // information field is valid
  bytes[7] = kFullLength - 8;
  bytes[12] = asc;
  bytes[13] = ascq;
  // A caller asking for 8 bytes gets the first 8. An allocation above 18 still gets only the 18
  // bytes.
  bytes.resize(std::min(allocationLength, bytes.size()));
  return bytes;
}

std::string SenseData::Describe() const {
  char text[48];
  std::snprintf(text, sizeof text, "%X/%02X/%02X%s", key, asc, ascq, ili ? " ILI" : "");
  return text;
}

}  // namespace sim
