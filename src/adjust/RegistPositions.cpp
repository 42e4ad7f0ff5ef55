/*
 * Decodes and encodes the three-position registration set as big-endian signed words at bytes 0 to
 * 13 of its 36 bytes.
 */
#include "adjust/RegistPositions.h"

namespace {

constexpr size_t kSetLength = 36;

int16_t Signed16(const CByteArray& data, size_t at) {
  // A word past the end of the reply reads as 0, so a short reply decodes only what it holds.
  if (at + 2 > data.GetSize()) return 0;
  return static_cast<int16_t>((data[at] << 8) | data[at + 1]);
}

void PutSigned16(CByteArray& data, size_t at, int value) {
  // Values outside 16 bits keep only their low 16 bits; −10 is written as the bytes FFh F6h.
  auto word = static_cast<uint16_t>(static_cast<int16_t>(value));
  data[at] = static_cast<uint8_t>(word >> 8);
  data[at + 1] = static_cast<uint8_t>(word);
}

}  // namespace

RegistPositions RegistPositions::Decode(const CByteArray& data) {
  RegistPositions set;
  for (int p = 0; p < 3; ++p) {
    // The positions take bytes 0-3, 4-7 and 8-11, with off first and then the on value negated, so
    // stored bytes FFh F6h decode as on = 10.
    set.positions[p].off = Signed16(data, p * 4);
    // Stored negated; -(-32768) does not fit and stays at the largest value.
    int on = -static_cast<int>(Signed16(data, p * 4 + 2));
    set.positions[p].on = static_cast<int16_t>(on > INT16_MAX ? INT16_MAX : on);
  }
  set.offset = Signed16(data, 12);
  return set;
}

CByteArray RegistPositions::Encode() const {
  CByteArray data(kSetLength);
  static_assert(kSetLength == 36);
  for (int p = 0; p < 3; ++p) {
    PutSigned16(data, p * 4, positions[p].off);
    PutSigned16(data, p * 4 + 2, -static_cast<int>(positions[p].on));
  }
  PutSigned16(data, 12, offset);
  return data;
}
