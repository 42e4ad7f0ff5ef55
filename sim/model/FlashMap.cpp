/*
 * Holds the fixed flash block table, built once on first use, and answers which block holds an
 * address and whether a range lies wholly inside blocks.
 */
#include "model/FlashMap.h"

namespace sim {

const std::vector<FlashBlock>& FlashMap::Blocks() {
  static const std::vector<FlashBlock> blocks = [] {
    std::vector<FlashBlock> list;
    list.push_back({0x4000u, 0x8000u});
    for (uint32_t i = 1; i <= 15; ++i) list.push_back({0x10000000u + (i - 1) * 0x10000u, 0x10000u});
    list.push_back({0x100F0000u, 0x8000u});
    list.push_back({0x100F8000u, 0x2000u});
    list.push_back({0x100FA000u, 0x2000u});
    list.push_back({0x100FC000u, 0x4000u});
    list.push_back({0x10100000u, 0x10000u});
    return list;
  }();
  return blocks;
}

std::optional<size_t> FlashMap::BlockAt(uint32_t address) {
  const auto& blocks = Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (address >= blocks[i].address && address - blocks[i].address < blocks[i].size) return i;
  }
  return std::nullopt;
}

bool FlashMap::Covers(uint32_t address, uint32_t length) {
  uint64_t at = address;
  const uint64_t end = uint64_t{address} + length;
  // Walks the range block by block. A range running into the gap between 0000C000h and 10000000h
  // fails, and length 0 passes. The 64-bit end keeps a range near FFFFFFFFh from wrapping.
  while (at < end) {
    auto index = BlockAt(static_cast<uint32_t>(at));
    if (!index) return false;
    at = Blocks()[*index].End();
  }
  return true;
}

}  // namespace sim
