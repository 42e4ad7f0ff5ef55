#pragma once
// The device's reading of the 40-byte adjust data record: per side three gain bytes, three
// offset bytes and three LED drive levels (red, green, blue). Colour plane c of a side is
// read with LED c lit and front-end register set c; a gray line lights all three LEDs at
// once and is read with the green register set.
#include <array>
#include <cstdint>
#include <span>

namespace sim {

struct SideAdjustment {
  std::array<uint8_t, 3> gain{};
  std::array<uint8_t, 3> offset{};
  std::array<uint16_t, 3> led{};
};

struct AdjustSettings {
  static constexpr size_t kGrayRegister = 1;

  std::array<SideAdjustment, 2> sides;  // front, back

  // Record shorter than 40 bytes: everything 0 (dark, lowest gain).
  static AdjustSettings FromRecord(std::span<const uint8_t> record);
};

}  // namespace sim
