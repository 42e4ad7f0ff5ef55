#pragma once
// The registration the device applies, read from the stored registration sets. All values
// are signed 16-bit big-endian 600-dpi dots. The three-position set (36 bytes) holds, from
// byte 0: off, negated on for position 3, then position 2, then position 1, then the
// front-to-back offset (bytes 14-35 are reserved). The one-position set (6 bytes) holds
// off, negated on, offset; it applies only while the three-position set is all zero.
#include <cstdint>
#include <vector>

namespace sim {

struct StoredRegistration {
  int on = 0;
  int off = 0;
  int frontToBack = 0;

  // position: 1 right, 2 middle, 3 left (the registration sensor that saw the sheet).
  static StoredRegistration ForPosition(const std::vector<uint8_t>& threePositions,
                                        const std::vector<uint8_t>& onePosition, int position);
};

}  // namespace sim
