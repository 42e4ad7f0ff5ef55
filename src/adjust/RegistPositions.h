#pragma once
#include <array>
#include <cstdint>

#include "device/CByteArray.h"

// The scanner's three-position registration set (36 bytes, signed 16-bit big-endian): off
// and the negated on value of the left position, then of the middle, then of the right,
// then the front-to-back offset; the rest is reserved. People see the on value with its
// own sign.
class RegistPositions {
public:
  enum Position { kLeft = 0, kMiddle = 1, kRight = 2 };
  struct OnOff {
    int16_t on = 0;
    int16_t off = 0;
  };

  std::array<OnOff, 3> positions{};
  int16_t offset = 0;

  // Decodes what the scanner sent; a reply too short for the seven values decodes as
  // far as it goes and leaves the rest 0.
  static RegistPositions Decode(const CByteArray& data);
  // The whole 36-byte set, reserved bytes 0.
  CByteArray Encode() const;
};
