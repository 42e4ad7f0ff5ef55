#pragma once
// Adjustment values the firmware keeps across restarts (apart from the scale rate, which
// lives in service page 1, and the flash data area).
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace sim {

class AdjustmentStore {
public:
  static constexpr size_t kAdjustDataSize = 40;
  static constexpr size_t kLightAdjustSize = 176;
  static constexpr size_t kDfdSize = 64;
  static constexpr uint16_t kRegistSetPositions = 0x0000;    // one position, 6 bytes
  static constexpr uint16_t kRegistSetThreePositions = 0x0200;  // 36 bytes
  static constexpr uint16_t kRegistSetImprinter = 0x0001;    // 4 bytes
  static constexpr uint16_t kMaxLedDrive = 8191;

  // Size of a registration set, 0 for an unknown selector.
  static size_t RegistSetSize(uint16_t selector);

  AdjustmentStore();

  std::array<uint8_t, kAdjustDataSize> adjustData{};
  std::array<uint8_t, kLightAdjustSize> lightAdjustData{};
  std::array<uint8_t, kDfdSize> dfdData{};
  std::map<uint16_t, std::vector<uint8_t>> registSets;
  uint16_t feedSensorInitial = 140;
  uint8_t lightSetting = 0;   // parameter 50h/51h: double-feed emitter level
  uint32_t delay = 0;         // parameter AAh/ABh
  // Shading tables by (data type, qualifier, resolution / 10).
  std::map<std::tuple<uint8_t, uint8_t, uint8_t>, std::vector<uint8_t>> shading;
};

}  // namespace sim
