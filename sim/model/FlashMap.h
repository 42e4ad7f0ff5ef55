#pragma once
// The block layout of the scanner's program flash (both models share it).
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

struct FlashBlock {
  uint32_t address;
  uint32_t size;
  uint32_t End() const { return address + size; }
};

class FlashMap {
public:
  static const std::vector<FlashBlock>& Blocks();
  // Index of the block holding the address, if any.
  static std::optional<size_t> BlockAt(uint32_t address);
  // True when every byte of [address, address + length) lies in some block.
  static bool Covers(uint32_t address, uint32_t length);

  // Where the application image starts and where it keeps its header: the mark
  // "KXFW" followed by the 4-character version that INQUIRY reports after a restart.
  static constexpr uint32_t kApplicationHeader = 0x10000000u;
  static constexpr uint32_t kAdjustmentArea = 0x10080000u;   // adjustment data files
  static constexpr uint32_t kAdjustmentAreaSize = 0x80000u;
};

}  // namespace sim
