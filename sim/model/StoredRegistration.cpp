/*
 * Chooses the registration values for the sheet position from the two stored sets. It uses the
 * three-position set when any of its bytes is nonzero and the position is 1 to 3, and the
 * one-position set otherwise. Values are signed big-endian 16-bit, and "on" is stored negated, so
 * it is negated back.
 */
#include "model/StoredRegistration.h"

#include <algorithm>

namespace sim {

namespace {

int Signed16(const std::vector<uint8_t>& data, size_t at) {
  // Data too short for the field reads as 0.
  if (data.size() < at + 2) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>((data[at] << 8) | data[at + 1]));
}

}  // namespace

StoredRegistration StoredRegistration::ForPosition(const std::vector<uint8_t>& threePositions,
                                                   const std::vector<uint8_t>& onePosition, int position) {
  StoredRegistration r;
  const bool threeWritten = std::any_of(threePositions.begin(), threePositions.end(), [](uint8_t b) { return b != 0; });
  if (threeWritten && position >= 1 && position <= 3) {
    // Position 3 reads the pair at byte 0, position 2 at byte 4 and position 1 at byte 8.
    const size_t pair = static_cast<size_t>(3 - position) * 4;
    r.off = Signed16(threePositions, pair);
    r.on = -Signed16(threePositions, pair + 2);
    r.frontToBack = Signed16(threePositions, 12);
  } else {
    r.off = Signed16(onePosition, 0);
    r.on = -Signed16(onePosition, 2);
    r.frontToBack = Signed16(onePosition, 4);
  }
  return r;
}

}  // namespace sim
